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
#include "shell/SceneLoader.h"
#include "shell/VibrationManager.h"

void RegisterScenes() {
    SceneManager::Register(0, "Loading", &LoadingSceneBuilder::Build);
    SceneManager::Register(1, "Start", &StartSceneBuilder::Build);
    SceneManager::Register(2, "TileMatch", &TileMatchSceneBuilder::Build);
    SceneManager::Register(3, "Cafe", &CafeSceneBuilder::Build);
    SceneManager::Register(4, "Tutorial", &TutorialSceneBuilder::Build);
    SceneManager::Register(90, "Demo", &DemoScene::Build);
    if (CreoItitializer::IsCaptureMode()) SceneManager::Register(kCaptureScene, "Capture", &CaptureSceneBuilder::Build);
}

void EnsureRunManagers() {
    SceneLoader::Ensure();
    AudioManager::Ensure();
    VibrationManager::Ensure();
    AdsUiBuilder::Install();
    GoalsUiBuilder::Install();
    ShopUiBuilder::Install();
    SaveNoticeBuilder::Ensure();
}
