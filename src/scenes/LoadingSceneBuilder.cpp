#include "scenes/LoadingSceneBuilder.h"

#include "analytics/AnalyticsManager.h"
#include "analytics/AnalyticsRuntime.h"
#include "engine/tween/Tween.h"
#include "scenes/AdsUiBuilder.h"
#include "scenes/ShellUi.h"
#include "shell/AudioManager.h"
#include "shell/LoadingScene.h"
#include "shell/SceneLoader.h"
#include "shell/ShellAutomation.h"
#include "shell/Tweening.h"
#include "shell/VibrationManager.h"

using namespace ShellUi;

void LoadingSceneBuilder::Build() {
    AnalyticsRuntime::Start();
    ShellAutomation::Register();
    // Once per run: the loading scene is only ever entered at start-up.
    AnalyticsManager::Initialize();
    SceneLoader::Ensure();
    AudioManager::Ensure();
    VibrationManager::Ensure();
    AdsUiBuilder::Install();

    MakeCamera();
    Transform& canvas = MakeCanvas();
    Backdrop(canvas, "CafeInterior", 0.45f);

    GameObject* card = Node("LogoCard", canvas, {0, 330}, {880, 620});
    Picture(card, "Panel", kCream);
    GameObject* ribbon = Node("Ribbon", card->transform, {0, 300}, {600, 130});
    Picture(ribbon, "PanelHeader", kCoralDeep);
    Label(Node("Label", ribbon->transform, {0, 6}, {540, 100}), "Welcome!", "Comfortaa-Bold", 54, Color::white());
    Text* title = Label(Node("Title", card->transform, {0, 130}, {820, 170}), "Tile Café", "Comfortaa-Bold", 132, kCocoa);
    title->outline = true;
    title->outlineColor = Color::white();
    title->outlineWidth = 6;
    Label(Node("Subtitle", card->transform, {0, 20}, {800, 70}), "a cosy cafe & tile puzzle", "Quicksand-Bold", 44,
          kCaramel);

    // Three tiles bob out of step under the title.
    const char* faces[] = {"TileCupcake", "TileStrawberry", "TileCroissant"};
    GameObject* tiles = Node("Tiles", card->transform, {0, -160}, {600, 200});
    for (int i = 0; i < 3; ++i) {
        float x = (i - 1) * 190.f;
        GameObject* tile = Node("Tile", tiles->transform, {x, 0}, {150, 170});
        Picture(tile, "TileBody")->raycastTarget = false;
        Picture(Node("Face", tile->transform, {0, 12}, {104, 104}), faces[i])->raycastTarget = false;
        tile->transform.localEulerAngles.z = i == 1 ? 0.f : (i == 0 ? 5.f : -5.f);
        Tween::LocalMove(tile->transform, {x, 22, 0}, 0.8f).SetDelay(0.22f * i).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    }

    GameObject* barFrame = Node("ProgressBar", canvas, {0, -560}, {800, 72});
    Picture(barFrame, "ProgressBg", Color(0.85f, 0.75f, 0.62f, 1))->raycastTarget = false;
    Image* fill = Picture(Node("Fill", barFrame->transform, {0, 0}, {800, 72}), "ProgressFill", kLeafDark);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    GameObject* coin = Node("Coin", barFrame->transform, {-420, 0}, {110, 110});
    Picture(coin, "Coin")->raycastTarget = false;
    Tweening::PingPongScale(coin->transform, {0.12f, 0.12f, 0}, 0.9f);

    Text* message = Label(Node("ProgressText", canvas, {0, -450}, {900, 80}), "", "Quicksand-Bold", 48, kCocoa);
    Label(Node("Hint", canvas, {0, -780}, {900, 110}), "Tip: three equal tiles clear from the tray", "Quicksand-Medium",
          36, Color(kInk.r, kInk.g, kInk.b, 0.7f));

    auto* loading = canvas.gameObject.AddComponent<LoadingScene>();
    loading->progressText = message;
    loading->progressBar = fill;
    loading->progressMessages = LoadingScene::LoadMessages();
}
