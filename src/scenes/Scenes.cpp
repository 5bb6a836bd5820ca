/*
 * Ties each scene's build index and name to the function that builds it, and brings up the
 * managers, stores and notices that the scenes share. Registration only stores the builder
 * functions; nothing is built until a scene is loaded.
 */
#include "scenes/Scenes.h"

#include "capture/CreoItitializer.h"
#include "engine/core/SceneManager.h"
#include "scenes/AdsUiBuilder.h"
#include "scenes/CafeSceneBuilder.h"
#include "scenes/CaptureSceneBuilder.h"
#include "scenes/DemoScene.h"
#include "scenes/GoalsUiBuilder.h"
#include "scenes/LoadingSceneBuilder.h"
#include "scenes/SaveNoticeBuilder.h"
#include "scenes/ShopUiBuilder.h"
#include "scenes/StartSceneBuilder.h"
#include "scenes/TileMatchSceneBuilder.h"
#include "scenes/TutorialSceneBuilder.h"
#include "shell/AudioManager.h"
#include "shell/SceneId.h"
#include "shell/SceneLoader.h"
#include "shell/VibrationManager.h"

void RegisterScenes() {
    SceneManager::Register(BuildIndex(SceneId::Loading), "Loading", &LoadingSceneBuilder::Build);
    SceneManager::Register(BuildIndex(SceneId::Start), "Start", &StartSceneBuilder::Build);
    SceneManager::Register(BuildIndex(SceneId::TileMatch), "TileMatch", &TileMatchSceneBuilder::Build);
    SceneManager::Register(BuildIndex(SceneId::Cafe), "Cafe", &CafeSceneBuilder::Build);
    SceneManager::Register(BuildIndex(SceneId::Tutorial), "Tutorial", &TutorialSceneBuilder::Build);
    SceneManager::Register(BuildIndex(SceneId::Demo), "Demo", &DemoScene::Build);
    // Outside capture mode the Capture index gets no builder here, so code that loads it must
    // check the mode first.
    if (CreoItitializer::IsCaptureMode())
        SceneManager::Register(BuildIndex(SceneId::Capture), "Capture", &CaptureSceneBuilder::Build);
}

// Runs again for every scene built, so a call added here must tolerate repeats, as
// ShopUiBuilder::Install and SaveNoticeBuilder::Ensure do.
void EnsureRunManagers() {
    SceneLoader::Ensure();
    AudioManager::Ensure();
    VibrationManager::Ensure();
    AdsUiBuilder::Install();
    GoalsUiBuilder::Install();
    ShopUiBuilder::Install();
    SaveNoticeBuilder::Ensure();
}
