#pragma once
#include "ads/RewardedVideoAdType.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/ActionList.h"

class Button;
class CanvasGroup;

// A button that offers a rewarded video: it shows whether one is ready, waits for one while it is
// not, plays it for its placement on a tap and runs its reward when the video pays. One waiting
// loop per button; while its video runs it takes no tap.
class RewardButton : public Component {
    TC_COMPONENT(RewardButton)
public:
    enum class Look { Waiting, Ready, Received };

    Ref<Button> button;
    Ref<CanvasGroup> buttonGroup;
    Ref<CanvasGroup> readyGroup;
    Ref<CanvasGroup> loadGroup;
    Ref<CanvasGroup> gainedGroup;
    ActionList<> adAction;
    bool hideOnload = false;
    bool autoinit = true;
    RewardedVideoAdType adType = RewardedVideoAdType::Other;

    void Init();
    void OnAdWatched();

    Look look() const { return look_; }
    bool adRunning() const { return adRunning_; }

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine Waiting();
    void ShowReady();
    void ShowStep();
    void SetLooks(float ready, float waiting, float gained);
    void SetHidden(bool hidden);
    void AdEnded();
    void AdFailed();

    Look look_ = Look::Waiting;
    bool adRunning_ = false;
    bool initialised_ = false;
    RoutineId waiting_;
};
