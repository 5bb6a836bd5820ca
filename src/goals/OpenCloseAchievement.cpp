#include "goals/OpenCloseAchievement.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInspect.h"
#include "goals/AchievementSystem.h"

void OpenCloseAchievement::Start() {
    AchievementSystem* system = AchievementSystem::Instance.get();
    if (!system) return;
    system->SetTransforms(&gameObject, itemsParent.get());
    if (Button* open = openButton.get()) {
        open->onClick.RemoveAllListeners();
        open->onClick.AddListener(
            [] {
                if (AchievementSystem* s = AchievementSystem::Instance.get()) s->ActivateAchievementsPanel();
            },
            this, this);
    }
    if (Button* close = closeButton.get()) {
        close->onClick.RemoveAllListeners();
        close->onClick.AddListener(
            [] {
                if (AchievementSystem* s = AchievementSystem::Instance.get()) s->DeactivateAchievementsPanel();
            },
            this, this);
    }
}

void OpenCloseAchievement::Inspect(nlohmann::json& out) const {
    out["itemsParent"] = UiInspect::PathOf(itemsParent.get());
    out["openButton"] = UiInspect::PathOf(openButton.get());
    out["closeButton"] = UiInspect::PathOf(closeButton.get());
}
