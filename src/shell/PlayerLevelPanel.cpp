/*
 * Turns level and experience numbers into texts, a bar fill and a level-up show. SetLevel writes
 * the level text at once, while PlayLevelUpAnim leaves that to a routine which ends by calling it.
 * Missing references are skipped, so a partly wired panel still works.
 */
#include "shell/PlayerLevelPanel.h"

#include <nlohmann/json.hpp>

#include "engine/tween/Animation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "shell/AudioManager.h"
#include "shell/Tweening.h"

void PlayerLevelPanel::SetLevel(int lvl) {
    if (level) level->text = std::to_string(lvl);
}

void PlayerLevelPanel::SetFillAmount(int current, int needed) {
    if (!fill) return;
    // 3 points of 12 give a quarter of the bar; a need of 0 or less gives an empty bar instead of
    // a division by zero.
    float target = needed > 0 ? static_cast<float>(current) / static_cast<float>(needed) : 0.f;
    // A level-up sets the bar twice in one frame; the last target must win over a fill still running.
    Tween::Kill(*fill);
    Tweening::TweenFillTo(*fill, target, changeFillTime);
}

void PlayerLevelPanel::PlayLevelUpAnim(int lvl) {
    if (animator) {
        animator->gameObject.SetActive(true);
        // Plays whichever clip comes first, so its name is free to change.
        if (const AnimationClip* first = animator->GetClip(0)) animator->Play(first->name());
    }
    if (AudioManager::audioManager) AudioManager::audioManager->PlayEffect("ItemUnlock");
    StartRoutine(LevelUpText(lvl));
}

Routine PlayerLevelPanel::LevelUpText(int lvl) {
    // On reaching level 5 the animation text reads 4, then 5 a second later, and the level text
    // follows after another second.
    if (animLevel) animLevel->text = std::to_string(lvl - 1);
    co_await Wait::Seconds(1);
    if (animLevel) animLevel->text = std::to_string(lvl);
    co_await Wait::Seconds(1);
    SetLevel(lvl);
}

void PlayerLevelPanel::Inspect(nlohmann::json& out) const {
    out["animator"] = UiInspect::PathOf(animator.get());
    out["fill"] = UiInspect::PathOf(fill.get());
    out["star"] = UiInspect::PathOf(star.get());
    out["level"] = UiInspect::PathOf(level.get());
    out["animLevel"] = UiInspect::PathOf(animLevel.get());
    out["changeFillTime"] = changeFillTime;
}
