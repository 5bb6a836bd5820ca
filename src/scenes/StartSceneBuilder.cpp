#include "scenes/StartSceneBuilder.h"

#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "scenes/AdsUiBuilder.h"
#include "scenes/SettingsPanelBuilder.h"
#include "scenes/ShellUi.h"
#include "shell/AudioManager.h"
#include "shell/CheatPanel.h"
#include "shell/PausePanel.h"
#include "shell/SceneLoader.h"
#include "shell/StartScene.h"
#include "shell/Tweening.h"
#include "shell/UpdateHandler.h"
#include "shell/VibrationManager.h"

using namespace ShellUi;

namespace {
constexpr const char* kIcons = R"({"sprites": {
  "IconCoffee": {"emoji": "☕", "w": 160, "h": 160, "ppu": 100}
}})";

void ResetPanel(Transform& canvas) {
    GameObject* root = Node("UpdateHandler", canvas, {0, 0}, {1080, 1920});
    GameObject* group = Node("Content", root->transform, {0, 0}, {1080, 1920});
    group->AddComponent<CanvasGroup>();
    Image* dim = Picture(group, "WhitePixel", kInk);
    dim->color = Color(kInk.r, kInk.g, kInk.b, 0.5f);
    GameObject* card = Node("Card", root->transform, {0, 0}, {820, 460});
    Picture(card, "Panel", kCream);
    Label(Node("Text", card->transform, {0, 40}, {720, 260}), "Your progress has been cleared.\nRestart to begin anew.",
          "Quicksand-Bold", 44, kCocoa);
    auto* handler = root->AddComponent<UpdateHandler>();
    Button* ok = PillButton("OkButton", card->transform, {0, -150}, {320, 120}, "ButtonOrange", "OK", kOrangeDark, 50);
    ok->onClick.AddListener(handler, &UpdateHandler::Hide);
}

void Cheats(Transform& canvas) {
    GameObject* root = Node("CheatPanel", canvas, {0, -850}, {1000, 130});
    root->AddComponent<CheatPanel>();
    struct Cheat { const char* name; const char* text; void (*add)(int); int amount; float x; };
    const Cheat cheats[] = {{"AddCoins", "+100 coins", &CheatPanel::AddCoins, 100, -330},
                            {"AddGems", "+10 gems", &CheatPanel::AddGems, 10, 0},
                            {"AddExp", "+5 exp", &CheatPanel::AddExp, 5, 330}};
    for (const auto& c : cheats) {
        Button* b = PillButton(c.name, root->transform, {c.x, 0}, {300, 110}, "ButtonBlue", c.text,
                               Color(0.145f, 0.44f, 0.71f, 1), 38);
        auto add = c.add;
        int amount = c.amount;
        b->onClick.AddListener([add, amount] { add(amount); });
    }
}
}  // namespace

void StartSceneBuilder::Build() {
    if (!Sprites::Has("IconCoffee")) Sprites::LoadDocument(kIcons, Files::ContentPath(), "start screen");
    SceneLoader::Ensure();
    AudioManager::Ensure();
    VibrationManager::Ensure();
    AdsUiBuilder::Install();
    const bool newPlayer = !PrefStore::HasKey("Day");

    MakeCamera();
    Transform& canvas = MakeCanvas();
    Backdrop(canvas, "CafeInterior", 0.25f);
    auto* start = canvas.gameObject.AddComponent<StartScene>();

    GameObject* titleCard = Node("TitleCard", canvas, {0, 560}, {900, 330});
    Picture(titleCard, "Panel", kCream);
    Picture(Node("Cup", titleCard->transform, {0, 150}, {150, 150}), "IconCoffee")->raycastTarget = false;
    Text* title = Label(Node("Title", titleCard->transform, {0, 0}, {840, 160}), "Tile Café", "Comfortaa-Bold", 128, kCocoa);
    title->outline = true;
    title->outlineColor = Color::white();
    title->outlineWidth = 6;
    Label(Node("Subtitle", titleCard->transform, {0, -105}, {800, 60}), "cook, serve, match", "Quicksand-Bold", 42,
          kCaramel);
    titleCard->transform.localPosition.y = 900;
    Tween::LocalMove(titleCard->transform, {0, 560, 0}, 0.7f).SetEase(Ease::OutBack);

    // The day pill and the level star; the star is the frame's second child, centred for a new player.
    GameObject* counters = Node("Counters", canvas, {0, 130}, {820, 200});
    GameObject* dayPill = Node("DayCounter", counters->transform, {-150, 0}, {420, 130});
    Image* pill = Picture(dayPill, "HudPill", kCocoa);
    if (newPlayer) pill->color = Color(1, 1, 1, 0);  // no day yet: the star stands alone
    Text* day = Label(dayPill, "", "Comfortaa-Bold", 60, Color::white());
    day->outline = true;
    day->outlineColor = kInk;
    start->dayCounter = day;
    GameObject* star = Node("LevelCounter", counters->transform, {230, 0}, {200, 200});
    Picture(star, "Star", Color(1, 0.83f, 0.3f, 1));
    Text* level = Label(Node("Text", star->transform, {0, -8}, {120, 90}), "", "Comfortaa-Bold", 62, Color::white());
    level->outline = true;
    level->outlineColor = Color(0.72f, 0.46f, 0.1f, 1);
    level->outlineWidth = 4;
    start->levelCounter = level;
    Tweening::PingPongScale(star->transform, {0.1f, 0.1f, 0}, 0.8f);

    GameObject* controls = Node("StartControls", canvas, {0, 0}, {1080, 1920});
    start->uiGroup = controls->AddComponent<CanvasGroup>();
    Button* play = PillButton("PlayButton", controls->transform, {0, -380}, {600, 200}, "ButtonGreen", "Play", kLeafDark, 78);
    play->onClick.AddListener(start, &StartScene::Play);
    Tween::Scale(play->transform, {1.04f, 1.04f, 1}, 0.9f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);

    Button* settingsButton = SettingsPanelBuilder::BuildSettingsButton(canvas, {410, 860}, nullptr);

    if (newPlayer) {
        // The start controls stay hidden for a new player; this welcome leads into the tutorial.
        GameObject* welcome = Node("Welcome", canvas, {0, -330}, {900, 520});
        CanvasGroup* group = welcome->AddComponent<CanvasGroup>();
        group->alpha = 0;
        Picture(Node("Card", welcome->transform, {0, 60}, {860, 260}), "Panel", kCream);
        Label(Node("Text", welcome->transform, {0, 80}, {780, 200}),
              "A little cafe is waiting for its new owner.", "Quicksand-Bold", 46, kCocoa);
        Button* begin = PillButton("StartButton", welcome->transform, {0, -170}, {640, 190}, "ButtonOrange",
                                   "Open the cafe", kOrangeDark, 62);
        begin->onClick.AddListener(start, &StartScene::Play);
        Tweening::TweenAlphaTo(*group, 1, 0.6f);
        Tween::Scale(begin->transform, {1.04f, 1.04f, 1}, 0.9f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    }

    PausePanel* panel = SettingsPanelBuilder::BuildSettingsPanel(canvas);
    settingsButton->onClick.AddListener(panel, &PausePanel::ShowPanel);
    ResetPanel(canvas);
    if (CheatPanel::DebugRun()) Cheats(canvas);
}
