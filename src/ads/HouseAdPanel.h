#pragma once
#include <functional>
#include <string>

#include "ads/Orbly.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameObject;
class Image;
class Text;

// One house ad on screen: a full-screen panel that runs on real time (game time is stopped under
// it). A rewarded ad pays only when watched to its end; closing it earlier first warns that there
// will be no reward. An interstitial can be closed once it has shown for a few seconds.
class HouseAdPanel : public Component {
    TC_COMPONENT(HouseAdPanel)
public:
    enum class Creative { PremiumShop, Townsperson, NextCafe };

    static constexpr float rewardedLength = 15;  // real seconds a rewarded ad must be watched
    static constexpr float closeDelay = 5;       // real seconds before an interstitial's close shows
    static inline const char* const noRewardText = "No reward \xE2\x80\x94 watch to the end to get it";

    Orbly::AdType format = Orbly::AdType::Interstitial;
    Creative creative = Creative::PremiumShop;
    float watched = 0;  // real seconds on screen, not counting a shown warning
    bool rewardEarned = false;
    bool warningShown = false;

    // Views, wired by the panel's builder; any may be missing.
    Ref<Text> countdownText;
    Ref<Image> progressFill;
    Ref<GameObject> closeControl;
    Ref<GameObject> warning;
    Ref<GameObject> endCard;

    // Called once when the ad goes, with whether it pays a reward.
    std::function<void(bool rewarded)> onFinished;
    std::function<void()> onClicked;

    // The close control: an interstitial closes, a rewarded ad closes once earned or else warns.
    void TapClose();
    void KeepWatching();
    void CloseWithoutReward();
    void TapCreative();
    // Ends the ad now: `complete` counts it as watched to the end.
    void Finish(bool complete);
    bool closeAvailable() const;
    bool finished() const { return finished_; }

    // What the countdown line says after `watched` seconds.
    static std::string CountdownText(Orbly::AdType format, float watched);

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;
    void Update() override;

private:
    void Refresh();
    bool finished_ = false;
};
