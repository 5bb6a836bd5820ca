/*
 * Scene-changing actions for UI controls, plus a day label filled once at start.
 */
#include "shell/UiFunctions.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "shell/PrefKeys.h"
#include "shell/SceneLoader.h"

namespace {
// Uses the curtain when a loader is alive, and then a request during a running transition is
// ignored; otherwise the scene loads directly.
void Open(SceneId scene) {
    if (SceneLoader::sceneLoader) SceneLoader::sceneLoader->TransitionIn(scene);
    else SceneManager::LoadScene(BuildIndex(scene));
}
}  // namespace

void UiFunctions::Start() {
    if (dayCount) dayCount->text = "Day " + std::to_string(PrefStore::GetInt(PrefKeys::Day, 1));
}

void UiFunctions::ReloadScene() {
    // Goes straight to the scene manager, so no curtain closes and no interstitial is tried.
    if (Scene* scene = SceneManager::GetActiveScene()) SceneManager::LoadSceneAsync(scene->buildIndex);
}

void UiFunctions::LoadMahjong() { Open(SceneId::TileMatch); }
void UiFunctions::LoadCafe() { Open(SceneId::Cafe); }

void UiFunctions::Inspect(nlohmann::json& out) const { out["dayCount"] = UiInspect::PathOf(dayCount.get()); }
