#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "shell/PrefKeys.h"

class DailyRewardContainer;
class DateTime;
class GameObject;
class Image;
class Text;

// The login streak: once per calendar day a row of reward slots opens with the streak's day lit.
// Claiming grants that slot's bonus; the next calendar day continues, a missed day starts again.
class DailyRewardsPanel : public Component {
    TC_COMPONENT(DailyRewardsPanel)
public:
    // What the scene builder made of the calendar.
    struct Parts {
        std::vector<DailyRewardContainer*> bonuses;  // day 1 first
        GameObject* panel = nullptr;
        GameObject* card = nullptr;  // the slot row and the claim button, hidden as the reward shows
        Image* background = nullptr;
        GameObject* animator = nullptr;
        Image* animateWinnerHolder = nullptr;
        Text* animateText = nullptr;
    };
    void Bind(const Parts& parts);

    std::vector<Ref<DailyRewardContainer>> bonuses;  // day 1 first
    Ref<GameObject> panel;
    Ref<Image> background;     // fades out as the panel closes
    Ref<GameObject> animator;  // the reward animation
    Ref<Image> animateWinnerHolder;
    Ref<Text> animateText;
    std::string loginKey = PrefKeys::loginDay;
    float animationLength = 1.6f;

    int loginDayCouter() const;
    void SetLoginDayCouter(int value);

    void ShowPanel();
    void ClaimReward();
    void HidePanel();
    void HidePanel(float waitTime);
    // What "when the scene starts" does: shows the panel when a new calendar day has come.
    void CheckLogin();

    // A date key's text: the local date at midnight with the zone offset of that midnight, so
    // that an hour repeated when the clocks go back reads the same moment ("... +01:00").
    static std::string DateKeyText(DateTime moment);
    // The calendar day a date key names (days since 1970-01-01), old texts without an offset
    // included; nothing for a text that is no date.
    static std::optional<long> CalendarDay(std::string_view text);
    static long CalendarDay(DateTime moment);

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    Routine Hide(float waitTime);
    Ref<GameObject> card_;
    bool claiming_ = false;
    float shownAlpha_ = 1;  // the veil's alpha as built; the hide fades it to 0
};
