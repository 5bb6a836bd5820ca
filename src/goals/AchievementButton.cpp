/*
 * Drives the badge on the button that opens the achievements panel. Each time it is enabled it
 * hides the badge, waits a second, then looks up the AchievementSystem, subscribes to it and shows
 * the current state. Later changes arrive through ChangeState.
 */
#include "goals/AchievementButton.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "goals/AchievementSystem.h"

void AchievementButton::OnEnable() {
    if (GameObject* badge = announcer.get()) badge->transform.localScale = {0, 0, 1};
    StartRoutine(Connect());
}

Routine AchievementButton::Connect() {
    // The wait gives the system time to be created and to set shouldAnnounce. If there is still
    // none, the button stays unconnected until it is next enabled.
    co_await Wait::Seconds(1);
    AchievementSystem* system = AchievementSystem::Instance.get();
    if (!system) co_return;
    // The subscription lasts as long as this component, while Connect runs on every enable;
    // without the flag ChangeState would be added again each time.
    if (!subscribed_) {
        system->OnShouldAnnounceChange.AddForLifeOf(this, &AchievementButton::ChangeState);
        subscribed_ = true;
    }
    ShowCount();
    if (system->shouldAnnounce)
        if (GameObject* badge = announcer.get()) Tween::Scale(badge->transform, {1, 1, 1}, 0.4f).SetIgnoreTimeScale();
}

void AchievementButton::ShowCount() {
    AchievementSystem* system = AchievementSystem::Instance.get();
    if (count && system) count->text = std::to_string(system->AnnounceCount());
}

void AchievementButton::ChangeState(bool state) {
    ShowCount();
    if (GameObject* badge = announcer.get()) {
        // A scale-up begun in Connect may still be running and would overwrite the size set below.
        Tween::Kill(badge->transform);
        const float s = state ? 1.f : 0.f;
        badge->transform.localScale = {s, s, 1};
    }
}

void AchievementButton::Inspect(nlohmann::json& out) const {
    out["announcer"] = UiInspect::PathOf(announcer.get());
    const GameObject* badge = announcer.get();
    // Read from the scale, so a badge still growing counts as shown once it is past half size.
    out["badgeShown"] = badge && badge->transform.localScale.x > 0.5f;
    out["count"] = count ? nlohmann::json(count->text) : nlohmann::json(nullptr);
}
