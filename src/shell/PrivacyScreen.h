#pragma once
#include <array>

#include "analytics/ConsentState.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Button;
class CanvasGroup;
class ConsentSwitch;
class GameObject;
class Text;

// The first-launch privacy question, over the loading screen: an age band asked as three equal
// choices, two switches (analytics, personalised ads) off until the player turns them on, and
// "Allow all" / "Only necessary" of equal weight. No answer is possible before an age is chosen;
// under 16 the switches stay locked off and one "Continue" takes their place. The loading scene
// goes on once ConsentState holds the answer.
class PrivacyScreen : public Component {
    TC_COMPONENT(PrivacyScreen)
public:
    struct Parts {
        std::array<Button*, 3> ageButtons{};    // "Under 13", "13–15", "16 or over"
        std::array<GameObject*, 3> ageMarks{};  // the ring around the chosen one
        ConsentSwitch* analytics = nullptr;
        ConsentSwitch* ads = nullptr;
        CanvasGroup* answers = nullptr;        // "Allow all", "Only necessary", "Save my choices"
        GameObject* continueButton = nullptr;  // the one answer under 16
        Text* hint = nullptr;
    };
    void Bind(const Parts& parts);

    ConsentState::Age age = ConsentState::Age::Unknown;
    bool analyticsOn = false;
    bool personalisedAdsOn = false;

    void ChooseAge(ConsentState::Age band);
    void ToggleAnalytics();
    void TogglePersonalisedAds();
    void AllowAll();
    void OnlyNecessary();
    void SaveChoices();
    void Inspect(nlohmann::json& out) const override;

    static bool IsUnder16(ConsentState::Age band);

private:
    void Refresh();
    void Finish(bool analytics, bool ads);
    Parts parts_;
    std::array<Ref<GameObject>, 3> marks_;
    Ref<ConsentSwitch> analytics_, ads_;
    Ref<CanvasGroup> answers_;
    Ref<GameObject> continue_;
    Ref<Text> hint_;
};
