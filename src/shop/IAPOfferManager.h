#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Animation;
class CanvasGroup;
class IAPOffer;
class GameObject;

// The offer strip: the offers of the day in rotation, one shown at a time.
class IAPOfferManager : public Component {
    TC_COMPONENT(IAPOfferManager)
public:
    // dayToActivate: the first day an offer shows, or one of these.
    static constexpr int kAfterStarter = -1;   // once the starter pack was taken
    static constexpr int kStarterRanOut = -2;  // once the starter offer ran out untaken
    static constexpr const char* kStarterPack = "Starter pack";

    Ref<GameObject> empty;  // where an offer comes in from and leaves to
    Vector3 activePos;
    std::vector<Ref<IAPOffer>> offers;
    std::vector<Ref<IAPOffer>> offersRotation;
    std::vector<Ref<CanvasGroup>> offersCG;
    std::vector<int> dayToActivate;
    int activeOffer = 0;
    Ref<Animation> animation;
    bool panelShown = true;
    bool rotating = false;

    static constexpr float kShowSeconds = 5;
    static constexpr float kMoveSeconds = 0.8f;

    void OfferCutOff(IAPOffer* offer);
    void PatchRotation(IAPOffer* offer);
    void ShowPanel();
    // The offer on show, or null when the rotation is empty.
    IAPOffer* Shown() const;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    Routine Rotation();
    static void SetShown(CanvasGroup* group, bool shown);
    CanvasGroup* GroupOf(IAPOffer& offer);
    void HideStrip();
};
