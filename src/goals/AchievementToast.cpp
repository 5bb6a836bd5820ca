/*
 * Shows a short note for each achievement that reaches its goal. Announce puts the text in a
 * queue, and a single ShowQueued routine pops the card in and out until the queue is empty. The
 * AchievementSystem has to exist when Start runs, as that is when the toast subscribes.
 */
#include "goals/AchievementToast.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "goals/Achievement.h"
#include "goals/AchievementSystem.h"
#include "shell/AudioManager.h"

void AchievementToast::Start() {
    if (card) card->SetActive(false);
    if (AchievementSystem* system = AchievementSystem::Instance.get())
        system->OnReached.AddForLifeOf(this, [this](Achievement* a) {
            if (a) Announce(*a);
        });
}

void AchievementToast::Announce(const Achievement& achievement) {
    queued_.push_back("Goal reached: " + achievement.achievementName + "!");
    // A running routine picks up the new note by itself; a second one would fight over the same
    // card.
    if (!showing_) StartRoutine(ShowQueued());
}

Routine AchievementToast::ShowQueued() {
    showing_ = true;
    while (!queued_.empty()) {
        if (!card) break;
        if (text) text->text = queued_.front();
        // Taken off before the waits, so the count in Inspect covers only the notes still to come.
        queued_.pop_front();
        card->SetActive(true);
        card->transform.localScale = {0.6f, 0.6f, 1};
        Tween::Scale(card->transform, {1, 1, 1}, 0.3f).SetEase(Ease::OutBack).SetIgnoreTimeScale();
        if (AudioManager* audio = AudioManager::audioManager.get()) audio->PlayEffect("AchievementReached");
        // With the closing 0.25 seconds each note takes about 2.65 seconds, so three take about 8.
        // The tweens ignore the time scale to stay in step with these real-time waits.
        co_await Wait::Realtime(kShownSeconds);
        // The card may have been destroyed during the wait. Leaving the loop still clears
        // showing_, so a later Announce can start again.
        if (!card) break;
        Tween::Scale(card->transform, {0, 0, 1}, 0.25f).SetIgnoreTimeScale();
        co_await Wait::Realtime(0.25f);
        if (card) card->SetActive(false);
    }
    showing_ = false;
}

void AchievementToast::Inspect(nlohmann::json& out) const {
    out["card"] = UiInspect::PathOf(card.get());
    out["text"] = text ? nlohmann::json(text->text) : nlohmann::json(nullptr);
    out["queued"] = queued_.size();
}
