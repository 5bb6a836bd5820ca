/*
 * Starts the run's services, then lays out the loading screen by hand-placed coordinates. The
 * consent state is loaded first, because StartReports and the closing NeedsAnswer check both ask
 * it. Analytics starts before the accessibility settings report to it. The scenery is then built
 * from back to front: backdrop, logo card, progress bar and texts. The LoadingScene component on
 * the canvas gets the bar, the message label and the list of messages, and a privacy screen goes
 * on top when an answer is due.
 */
#include "scenes/LoadingSceneBuilder.h"

#include "analytics/AnalyticsRuntime.h"
#include "analytics/ConsentState.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "scenes/PrivacyUiBuilder.h"
#include "scenes/Scenes.h"
#include "scenes/ui/UiKit.h"
#include "shell/AccessibilitySettings.h"
#include "shell/LoadingScene.h"
#include "shell/ShellAutomation.h"
#include "shell/Tweening.h"

using namespace UiKit;
using namespace Palette;

void LoadingSceneBuilder::Build() {
    ConsentState::EnsureLoaded();
    AnalyticsRuntime::Start();
    ShellAutomation::Register();
    // Once per run: the loading scene is only ever entered at start-up. The reports wait for the
    // player's privacy answer.
    ConsentState::StartReports();
    AccessibilitySettings::ReportToAnalytics();
    EnsureRunManagers();

    MakeCamera();
    Transform& canvas = MakeCanvas();
    Backdrop(canvas, "CafeInterior", 0.45f);

    GameObject* card = Card("LogoCard", canvas, {0, 330}, {880, 620});
    Ribbon(card->transform, {0, 300}, "Welcome!");
    Outline(Label(UiNode("Title", card->transform, {0, 130}, {820, 170}), "Tile Café", 132, kCocoa), Color::white(), 6);
    Label(UiNode("Subtitle", card->transform, {0, 20}, {800, 70}), "a cosy cafe & tile puzzle", 44, kCaramel,
          Font::Body);

    // Three tiles bob out of step under the title.
    const char* faces[] = {"TileCupcake", "TileStrawberry", "TileCroissant"};
    GameObject* tiles = UiNode("Tiles", card->transform, {0, -160}, {600, 200});
    for (int i = 0; i < 3; ++i) {
        // Centres the row on the middle tile: x is -190, 0 and 190 for i = 0, 1 and 2.
        float x = (i - 1) * 190.f;
        GameObject* tile = UiNode("Tile", tiles->transform, {x, 0}, {150, 170});
        Picture(tile, "TileBody");
        Picture(UiNode("Face", tile->transform, {0, 12}, {104, 104}), faces[i]);
        tile->transform.localEulerAngles.z = i == 1 ? 0.f : (i == 0 ? 5.f : -5.f);
        // The target repeats x, so only the height changes, by 22. Delays of 0, 0.22 and 0.44 keep
        // the tiles out of step.
        Tween::LocalMove(tile->transform, {x, 22, 0}, 0.8f).SetDelay(0.22f * i).Breathe();
    }

    Image* fill = ProgressBar("ProgressBar", canvas, {0, -560}, {800, 72}, kLeafDark, 0);
    // The coin hangs on the fill's parent, not on the fill, so it does not follow changes to the
    // fill itself. At x -420 its centre lies 20 beyond the left end of an 800-wide bar.
    Transform& barFrame = *fill->transform.parent();
    GameObject* coin = UiNode("Coin", barFrame, {-420, 0}, {110, 110});
    Picture(coin, "Coin");
    Tweening::PingPongScale(coin->transform, {0.12f, 0.12f, 0}, 0.9f);

    Text* message = Label(UiNode("ProgressText", canvas, {0, -450}, {900, 80}), "", 48, kCocoa, Font::Body);
    Label(UiNode("Hint", canvas, {0, -780}, {900, 110}), "Tip: three equal tiles clear from the tray", 36,
          kInk.WithAlpha(0.7f), Font::Fine);

    auto* loading = canvas.gameObject.AddComponent<LoadingScene>();
    loading->progressText = message;
    loading->progressBar = fill;
    loading->progressMessages = LoadingScene::LoadMessages();

    // A new player, a new privacy notice, or a save from before the question: asked before the game goes on.
    if (ConsentState::NeedsAnswer()) PrivacyUiBuilder::BuildPrivacyScreen(canvas);
}
