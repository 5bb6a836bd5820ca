/*
 * Connects one scene's achievements panel to the AchievementSystem instance. Bind has to run
 * before Start, because Start uses both buttons without a null check. With no system present Start
 * leaves the buttons unwired.
 */
#include "goals/OpenCloseAchievement.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInspect.h"
#include "goals/AchievementSystem.h"

void OpenCloseAchievement::Bind(const Parts& parts) {
    // The panel cannot be filled, opened or closed without these.
    assert(parts.itemsParent && parts.cardTemplate && parts.openButton && parts.closeButton);
    itemsParent = parts.itemsParent;
    cardTemplate_ = parts.cardTemplate;
    openButton = parts.openButton;
    closeButton = parts.closeButton;
}

void OpenCloseAchievement::Start() {
    AchievementSystem* system = AchievementSystem::Instance.get();
    if (!system) return;
    system->SetTransforms(&gameObject, itemsParent.get(), cardTemplate_.get());
    openButton->onClick.RemoveAllListeners();
    // Clearing first keeps one click from acting twice if a listener was already there. The
    // handlers capture nothing and look the system up at click time, so a click after the system
    // has gone does nothing.
    openButton->onClick.AddListener(
        [] {
            if (AchievementSystem* s = AchievementSystem::Instance.get()) s->ActivateAchievementsPanel();
        },
        this, this);
    closeButton->onClick.RemoveAllListeners();
    closeButton->onClick.AddListener(
        [] {
            if (AchievementSystem* s = AchievementSystem::Instance.get()) s->DeactivateAchievementsPanel();
        },
        this, this);
}

void OpenCloseAchievement::Inspect(nlohmann::json& out) const {
    out["itemsParent"] = UiInspect::PathOf(itemsParent.get());
    out["openButton"] = UiInspect::PathOf(openButton.get());
    out["closeButton"] = UiInspect::PathOf(closeButton.get());
}
