/*
 * Builds the start screen's whole UI tree in code and wires its buttons to the components that run
 * it. Build creates the canvas, puts a StartScene on it, and hands that component the counters and
 * the control group through a Parts struct. Whether the player is new decides between the bare
 * counters and a second layout with a welcome card. Panels go on the canvas after the screen they
 * cover, so the order of the calls is also the stacking order.
 */
#include "scenes/StartSceneBuilder.h"

#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "scenes/Scenes.h"
#include "scenes/SettingsPanelBuilder.h"
#include "scenes/ui/UiKit.h"
#include "shell/CheatPanel.h"
#include "shell/PausePanel.h"
#include "shell/StartScene.h"
#include "shell/Tweening.h"
#include "shell/UpdateHandler.h"

using namespace UiKit;
using namespace Palette;

namespace {
// The key must match the name given to LoadSprites and to the cup's Picture in Build.
constexpr const char* kIcons = R"({"sprites": {
  "IconCoffee": {"emoji": "☕", "w": 160, "h": 160, "ppu": 100}
}})";

// The dim lives on its own Content node beside the card, not above it, so the CanvasGroup's alpha
// reaches the dim alone. The handler therefore gets the group and the card as two separate parts.
void ResetPanel(Transform& canvas) {
    GameObject* root = UiNode("UpdateHandler", canvas, {0, 0}, {1080, 1920});
    GameObject* group = UiNode("Content", root->transform, {0, 0}, {1080, 1920});
    UpdateHandler::Parts parts;
    parts.content = group->AddComponent<CanvasGroup>();
    Dim(group, 0.5f);
    GameObject* card = Card("Card", root->transform, {0, 0}, {820, 460});
    parts.card = card;
    Label(UiNode("Text", card->transform, {0, 40}, {720, 260}),
          "Your progress has been cleared.\nRestart to begin anew.", 44, kCocoa, Font::Body);
    auto* handler = root->AddComponent<UpdateHandler>();
    handler->Bind(parts);
    Button* ok = PillButton("OkButton", card->transform, {0, -150}, {320, 120}, Pill::Orange, "OK", 50);
    ok->onClick.AddListener(handler, &UpdateHandler::Hide);
}

// Buttons 300 wide at a spacing of 330 leave gaps of 30 and span 960 of the row's 1000.
void Cheats(Transform& canvas) {
    GameObject* root = UiNode("CheatPanel", canvas, {0, -850}, {1000, 130});
    root->AddComponent<CheatPanel>();
    struct Cheat {
        const char* name;
        const char* text;
        void (*add)(int);
        int amount;
        float x;
    };
    const Cheat cheats[] = {{"AddCoins", "+100 coins", &CheatPanel::AddCoins, 100, -330},
                            {"AddGems", "+10 gems", &CheatPanel::AddGems, 10, 0},
                            {"AddExp", "+5 exp", &CheatPanel::AddExp, 5, 330}};
    for (const auto& c : cheats) {
        Button* b = PillButton(c.name, root->transform, {c.x, 0}, {300, 110}, Pill::Blue, c.text, 38);
        // Copied out of the table because the table dies when this function returns, while the
        // button's listener lives on.
        auto add = c.add;
        int amount = c.amount;
        b->onClick.AddListener([add, amount] { add(amount); });
    }
}
}  // namespace

void StartSceneBuilder::Build() {
    // Must run before the title card, whose cup uses this sprite.
    LoadSprites(kIcons, "IconCoffee", "start screen");
    EnsureRunManagers();
    // Read once, so that the day pill and the welcome below agree.
    const bool newPlayer = StartScene::IsNewPlayer();

    MakeCamera();
    Transform& canvas = MakeCanvas();
    Backdrop(canvas, "CafeInterior", 0.25f);
    auto* start = canvas.gameObject.AddComponent<StartScene>();

    GameObject* titleCard = Card("TitleCard", canvas, {0, 560}, {900, 330});
    Picture(UiNode("Cup", titleCard->transform, {0, 150}, {150, 150}), "IconCoffee");
    Outline(Label(UiNode("Title", titleCard->transform, {0, 0}, {840, 160}), "Tile Café", 128, kCocoa), Color::white(),
            6);
    Label(UiNode("Subtitle", titleCard->transform, {0, -105}, {800, 60}), "cook, serve, match", 42, kCaramel,
          Font::Body);
    // Replaces the y of 560 given to Card: the title starts 340 higher and drops in, overshooting
    // a little. The tween's target, not Card's position, sets where it rests.
    titleCard->transform.localPosition.y = 900;
    Tween::LocalMove(titleCard->transform, {0, 560, 0}, 0.7f).SetEase(Ease::OutBack);

    // The day pill and the level star, centred for a new player.
    StartScene::Parts parts;
    GameObject* counters = UiNode("Counters", canvas, {0, 130}, {820, 200});
    GameObject* dayPill = UiNode("DayCounter", counters->transform, {-150, 0}, {420, 130});
    Image* pill = Picture(dayPill, "HudPill", kCocoa, Taps::Catch);
    if (newPlayer) pill->color = Color(1, 1, 1, 0);  // no day yet: the star stands alone
    parts.dayCounter = Outline(Label(dayPill, "", 60, Color::white()), kInk);
    GameObject* star = UiNode("LevelCounter", counters->transform, {230, 0}, {200, 200});
    Picture(star, "Star", kGold, Taps::Catch);
    parts.levelBadge = star;
    parts.levelCounter = Outline(Label(UiNode("Text", star->transform, {0, -8}, {120, 90}), "", 62, Color::white()),
                                 kAmberDark, 4);
    Tweening::PingPongScale(star->transform, {0.1f, 0.1f, 0}, 0.8f);

    // The Play button sits under this group, while the settings button goes straight on the canvas
    // and so keeps its own alpha.
    GameObject* controls = UiNode("StartControls", canvas, {0, 0}, {1080, 1920});
    parts.uiGroup = controls->AddComponent<CanvasGroup>();
    start->Bind(parts);
    Button* play = PillButton("PlayButton", controls->transform, {0, -380}, {600, 200}, Pill::Green, "Play", 78);
    play->onClick.AddListener(start, &StartScene::Play);
    Tween::Scale(play->transform, {1.04f, 1.04f, 1}, 0.9f).Breathe();

    Button* settingsButton = SettingsPanelBuilder::BuildSettingsButton(canvas, {410, 860}, nullptr);

    if (newPlayer) {
        // The start controls stay hidden for a new player; this welcome leads into the tutorial.
        GameObject* welcome = UiNode("Welcome", canvas, {0, -330}, {900, 520});
        CanvasGroup* group = welcome->AddComponent<CanvasGroup>();
        // Starts clear so that the tween below can fade in the card, text and button together.
        group->alpha = 0;
        Card("Card", welcome->transform, {0, 60}, {860, 260});
        Label(UiNode("Text", welcome->transform, {0, 80}, {780, 200}), "A little cafe is waiting for its new owner.",
              46, kCocoa, Font::Body);
        Button* begin = PillButton("StartButton", welcome->transform, {0, -170}, {640, 190}, Pill::Orange,
                                   "Open the cafe", 62);
        // The same handler as the Play button, so both layouts leave through StartScene::Play.
        begin->onClick.AddListener(start, &StartScene::Play);
        Tweening::TweenAlphaTo(*group, 1, 0.6f);
        Tween::Scale(begin->transform, {1.04f, 1.04f, 1}, 0.9f).Breathe();
    }

    // Built after the welcome so that it covers it; the settings button made earlier can get its
    // listener only now.
    PausePanel* panel = SettingsPanelBuilder::BuildSettingsPanel(canvas);
    settingsButton->onClick.AddListener(panel, &PausePanel::ShowPanel);
    ResetPanel(canvas);
    if (CheatPanel::DebugRun()) Cheats(canvas);
}
