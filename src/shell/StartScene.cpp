#include "shell/StartScene.h"

#include <cassert>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "analytics/AnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "shell/AccessibilitySettings.h"
#include "shell/PrefKeys.h"
#include "shell/SceneLoader.h"

void StartScene::Bind(const Parts& parts) {
    // The screen cannot show the progress or hide its controls without these.
    assert(parts.dayCounter && parts.levelCounter && parts.levelBadge && parts.uiGroup);
    dayCounter = parts.dayCounter;
    levelCounter = parts.levelCounter;
    levelBadge_ = parts.levelBadge;
    uiGroup = parts.uiGroup;
}

void StartScene::Start() {
    AnalyticsManager::SendCustomEvent("[window] starter_screen_shown", "", true);
    if (!IsNewPlayer()) {
        dayCounter->text = "Day " + std::to_string(PrefStore::GetInt(PrefKeys::Day, 1));
        levelCounter->text = std::to_string(PrefStore::GetInt(PrefKeys::Level, 0));
        return;
    }
    dayCounter->text = "";
    levelCounter->text = "1";
    // A new player: whatever a half-played tutorial left behind goes, but not the install's
    // registration (the loading scene has just made it) nor its active days, nor the player's
    // accessibility choices. A tutorial that got as far as its tile-match half is resumed there,
    // with what it has earned so far.
    if (!PrefStore::HasKey(PrefKeys::TutorStep)) {
        std::vector<std::string_view> keep = AnalyticsManager::InstallKeys();
        keep.insert(keep.end(), AccessibilitySettings::kKeys.begin(), AccessibilitySettings::kKeys.end());
        PrefStore::DeleteAllExcept(keep);
    }
    levelBadge_->transform.localPosition = {0, 0, 0};
    uiGroup->alpha = 0;
    uiGroup->interactable = false;
    uiGroup->blocksRaycasts = false;
}

bool StartScene::IsNewPlayer() { return !PrefStore::HasKey(PrefKeys::Day) && !PrefStore::WasUnreadable(PrefKeys::Day); }

SceneId StartScene::PlayTarget() {
    if (IsNewPlayer()) return SceneId::Tutorial;
    // Only the two play scenes, whatever the save holds.
    return PrefStore::GetInt(PrefKeys::MahjongCompleted, 0) > 0 ? SceneId::Cafe : SceneId::TileMatch;
}

void StartScene::Play() {
    // Repeated presses are harmless, as TransitionIn ignores calls while one is running.
    if (SceneLoader* loader = SceneLoader::Ensure()) loader->TransitionIn(PlayTarget());
}

void StartScene::Inspect(nlohmann::json& out) const {
    out["dayCounter"] = UiInspect::PathOf(dayCounter.get());
    out["levelCounter"] = UiInspect::PathOf(levelCounter.get());
    out["uiGroup"] = UiInspect::PathOf(uiGroup.get());
}
