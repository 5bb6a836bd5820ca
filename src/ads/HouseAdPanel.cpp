/*
 * Keeps the clock of one house ad and decides how it ends. Update adds unscaled time to the
 * watched seconds, and Refresh derives every view from the current state, so each change of state
 * is followed by a call to it. All endings meet in Finish, which settles the reward and hands it
 * to onFinished.
 */
#include "ads/HouseAdPanel.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"

namespace {
// Rounds up, so 14.2 of 15 seconds watched still reads 1 and the count reaches 0 only when no time
// is left.
int SecondsLeft(float total, float watched) { return static_cast<int>(std::ceil(std::max(0.f, total - watched))); }
}  // namespace

std::string HouseAdPanel::CountdownText(Orbly::AdType format, float watched) {
    if (format == Orbly::AdType::RewardedVideo) {
        if (watched >= rewardedLength) return "Reward earned!";
        return "Reward in " + std::to_string(SecondsLeft(rewardedLength, watched)) + " s";
    }
    if (watched >= closeDelay) return "You can close the ad";
    return "Close in " + std::to_string(SecondsLeft(closeDelay, watched)) + " s";
}

// A rewarded ad can be closed from the start because TapClose answers an early tap with the
// warning.
bool HouseAdPanel::closeAvailable() const { return format == Orbly::AdType::RewardedVideo || watched >= closeDelay; }

void HouseAdPanel::Start() { Refresh(); }

void HouseAdPanel::Update() {
    // The clock stands still under the warning, so time spent reading it does not count towards
    // the reward.
    if (finished_ || warningShown) return;
    watched += Time::unscaledDeltaTime;
    if (format == Orbly::AdType::RewardedVideo && watched >= rewardedLength) rewardEarned = true;
    Refresh();
}

void HouseAdPanel::Refresh() {
    if (countdownText) countdownText->text = CountdownText(format, watched);
    const float length = format == Orbly::AdType::RewardedVideo ? rewardedLength : closeDelay;
    // An interstitial watched for 2 of its 5 seconds fills 0.4 of the bar; the cap holds it at 1
    // afterwards.
    if (progressFill) progressFill->fillAmount = std::min(1.f, watched / length);
    if (closeControl) closeControl->SetActive(closeAvailable() && !warningShown);
    if (warning) warning->SetActive(warningShown);
    if (endCard) endCard->SetActive(rewardEarned);
}

void HouseAdPanel::TapClose() {
    if (finished_ || !closeAvailable()) return;
    if (format == Orbly::AdType::RewardedVideo && !rewardEarned) {
        warningShown = true;
        Refresh();
        return;
    }
    // False does not take back an earned reward: Finish pays by rewardEarned, which Update has
    // already set.
    Finish(false);
}

void HouseAdPanel::KeepWatching() {
    warningShown = false;
    Refresh();
}

void HouseAdPanel::CloseWithoutReward() {
    // Decided from the clock again: closing at 9 s pays nothing, while at 15 s or more the reward
    // stands.
    rewardEarned = format == Orbly::AdType::RewardedVideo && watched >= rewardedLength;
    Finish(false);
}

void HouseAdPanel::TapCreative() {
    if (!finished_ && onClicked) onClicked();
}

void HouseAdPanel::Finish(bool complete) {
    if (finished_) return;
    // Set before the callback runs, so a call to Finish from inside it returns at once.
    finished_ = true;
    if (complete && format == Orbly::AdType::RewardedVideo) rewardEarned = true;
    const bool pays = format == Orbly::AdType::RewardedVideo && rewardEarned;
    // The callback leads to this panel's destruction, so it runs from a local and not from the
    // member.
    auto done = std::move(onFinished);
    onFinished = nullptr;
    if (done) done(pays);
}

void HouseAdPanel::Inspect(nlohmann::json& out) const {
    out["format"] = Orbly::ToString(format);
    out["creative"] = creative == Creative::PremiumShop   ? "PremiumShop"
                      : creative == Creative::Townsperson ? "Townsperson"
                                                          : "NextCafe";
    out["watched"] = watched;
    out["rewardEarned"] = rewardEarned;
    out["warningShown"] = warningShown;
    out["closeAvailable"] = closeAvailable();
    out["countdownText"] = UiInspect::PathOf(countdownText.get());
    out["closeControl"] = UiInspect::PathOf(closeControl.get());
    out["warning"] = UiInspect::PathOf(warning.get());
    out["endCard"] = UiInspect::PathOf(endCard.get());
}
