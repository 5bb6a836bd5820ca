/*
 * Shows one achievement on a card and handles its claim button. SetItemParams reloads the
 * achievement's saved state and redraws the whole card from it, so a card can be refilled or
 * reused for another achievement. ClaimTapped marks the reward as claimed, switches the card to
 * its done state and passes the reward to the wallet.
 */
#include "goals/AchievementHolder.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "goals/Achievement.h"
#include "shell/VibrationManager.h"
#include "shell/Wallet.h"

// The card keeps a plain pointer, so the achievement must outlive its use here. Null detaches the
// card and leaves its look unchanged.
void AchievementHolder::SetItemParams(Achievement* shown) {
    achievement = shown;
    if (!shown) return;
    // Comes before any field is read, since everything below draws from the reloaded progress and
    // marks.
    shown->Initialize();
    gameObject.SetActive(true);
    if (title) title->text = shown->achievementName;
    if (description) description->text = shown->achievementDescription;
    // from_json refuses goals below 1, so the divisor is not zero. Progress of 105 against a goal
    // of 100 gives 1.05.
    if (progressBar) progressBar->fillAmount = static_cast<float>(shown->progress) / static_cast<float>(shown->goal);
    if (progressText) progressText->text = std::to_string(shown->progress) + "/" + std::to_string(shown->goal);
    if (rewardText) rewardText->text = std::to_string(shown->reward);
    if (picture && shown->image) picture->sprite = shown->image;
    for (size_t i = 0; i < currencyIcons.size(); ++i)
        if (Image* icon = currencyIcons[i].get()) icon->SetEnabled(static_cast<int>(i) == shown->currencyType);
    // A goal not yet reached shows its progress only: no claim that could not be taken.
    const bool claimable = shown->isReached && !shown->isClaimed;
    if (GameObject* done = doneMark.get()) done->SetActive(shown->isClaimed);
    if (Text* left = toGo.get()) {
        left->gameObject.SetActive(!shown->isReached);
        // Clamped because progress may pass the goal: 105 of 100 reads "0 to go", not "-5 to go".
        left->text = std::to_string(std::max(0, shown->goal - shown->progress)) + " to go";
    }
    if (Button* button = claimButton.get()) {
        button->interactable = claimable;
        button->gameObject.SetActive(claimable);
        // Cards are refilled each time the panel opens. Without clearing, every refill would add
        // one more listener to the same button.
        button->onClick.RemoveAllListeners();
        if (claimable) button->onClick.AddListener(this, &AchievementHolder::ClaimTapped);
    }
}

void AchievementHolder::ClaimTapped() {
    Achievement* shown = achievement;
    // A second tap in the same frame, or a card reused for another achievement, claims nothing.
    if (!shown || shown->isClaimed || !shown->isReached) return;
    // Holds the PrefStore writes below together until the function returns, so the claimed mark
    // and what the wallet saves go in one commit.
    PrefStore::Batch batch;
    // Marked before the wallet is touched, so the check above already refuses a repeated call. The
    // open button's badge is not updated here; that happens when the panel closes.
    shown->Claim();
    if (Button* button = claimButton.get()) button->gameObject.SetActive(false);
    if (GameObject* done = doneMark.get()) done->SetActive(true);
    if (Wallet* wallet = Wallet::Instance.get()) wallet->SetCurrency(shown->currencyType, shown->reward);
    if (VibrationManager* v = VibrationManager::vibrationManager.get()) v->Vibrate(0);
}

bool AchievementHolder::ShouldBeAnnounced() const { return achievement && achievement->ShouldBeAnnounced(); }

void AchievementHolder::Inspect(nlohmann::json& out) const {
    out["achievement"] = achievement ? nlohmann::json(achievement->achievementName) : nlohmann::json(nullptr);
    out["claimButton"] = UiInspect::PathOf(claimButton.get());
    out["shouldBeAnnounced"] = ShouldBeAnnounced();
}
