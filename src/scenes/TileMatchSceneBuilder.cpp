#include "scenes/TileMatchSceneBuilder.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Animation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "scenes/AdsUiBuilder.h"
#include "scenes/SettingsPanelBuilder.h"
#include "scenes/ShellUi.h"
#include "shell/AudioManager.h"
#include "shell/SceneLoader.h"
#include "shell/VibrationManager.h"
#include "shell/Wallet.h"
#include "tilematch/DeckContainer.h"
#include "tilematch/FieldController.h"
#include "tilematch/FieldLoader.h"
#include "tilematch/MahjongController.h"
#include "tilematch/MahjongGameManager.h"

using namespace ShellUi;

namespace {
constexpr float kPpu = 192;
// Canvas pixels (origin top left) to the canvas root's local space (origin at the centre).
Vector2 At(float x, float y) { return {x - 540, 960 - y}; }
Vector3 World(float x, float y) { return {(x - 540) / kPpu, (960 - y) / kPpu, 0}; }

constexpr float kFieldScale = 1.18f;
constexpr float kTrayY = 1640;

SpriteRenderer* WorldSprite(const char* name, Transform* parent, const char* sprite, int order) {
    GameObject* g = GameObject::Create(name, parent);
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->sprite = SpriteOrNull(sprite);
    sr->sortingOrder = order;
    return sr;
}

// A top-bar counter: the pill, its icon at the left end and the number.
GameObject* Counter(const char* name, Transform& parent, Vector2 position, const char* icon, int value) {
    GameObject* g = Node(name, parent, position, {300, 90});
    Picture(g, "HudPill", kCream)->raycastTarget = false;
    Picture(Node("Icon", g->transform, {-130, 2}, {96, 96}), icon)->raycastTarget = false;
    Text* t = Label(Node("Amount", g->transform, {25, 4}, {210, 80}), Wallet::CounterText(value), "Comfortaa-Bold", 46,
                    Color::white());
    t->outline = true;
    t->outlineColor = kCocoa;
    t->alignment = TextAnchor::MiddleCenter;
    return g;
}

GameObject* BoosterButton(const char* name, Transform& parent, Vector2 position, const char* icon) {
    GameObject* g = Node(name, parent, position, {170, 170});
    Picture(g, "ButtonRound");
    Picture(Node("Icon", g->transform, {0, 8}, {104, 104}), icon)->raycastTarget = false;
    // The stock sits on a badge: the second-to-last child, its text as child 0.
    GameObject* badge = Node("Stock", g->transform, {58, 58}, {70, 70});
    Picture(badge, "Badge", kCoralDeep)->raycastTarget = false;
    Text* stock = Label(Node("Amount", badge->transform, {0, 2}, {64, 60}), std::to_string(PrefStore::GetInt(name, 2)),
                        "Comfortaa-Bold", 36, Color::white());
    stock->raycastTarget = false;
    GameObject* block = Node("BlockPanel", g->transform, {0, 0}, {170, 170});
    Image* fill = Picture(block, "DialFill", Color(0, 0, 0, 0.4f));
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Radial360;
    block->SetActive(false);
    g->AddComponent<Button>();
    return g;
}

// A dimmed full-screen panel with a cream card and a ribbon title.
GameObject* Card(Transform& parent, Vector2 centre, Vector2 size, const std::string& title) {
    GameObject* card = Node("Card", parent, centre, size);
    Picture(card, "Panel", kCream);
    GameObject* ribbon = Node("Header", card->transform, {0, size.y / 2 - 10}, {600, 130});
    Picture(ribbon, "PanelHeader", kCoralDeep);
    Label(Node("Title", ribbon->transform, {0, 8}, {540, 100}), title, "Comfortaa-Bold", 58, Color::white());
    return card;
}

Image* Dim(GameObject* g) {
    Image* dim = Picture(g, "WhitePixel", kInk);
    dim->color = Color(kInk.r, kInk.g, kInk.b, 0.55f);
    return dim;
}

AnimationClip ShowClip() {
    AnimationClip clip("Show", 0.45f);
    clip.Alpha({{0, 0}, {0.25f, 1}});
    clip.On("Rewards").Scale({{0, {0.6f, 0.6f, 1}}, {0.3f, {1.05f, 1.05f, 1}}, {0.45f, {1, 1, 1}}}, Interpolation::Smooth);
    return clip;
}
}  // namespace

void TileMatchSceneBuilder::Build() {
    if (!Sprites::loaded()) Sprites::Load(Files::ContentPath());
    SceneLoader::Ensure();
    AudioManager::Ensure();
    VibrationManager::Ensure();
    AdsUiBuilder::Install();
    Engine::BuildScope scope;
    MakeCamera();

    // The tablecloth: a softened copy below, the sharp one over it fades out as play begins.
    SpriteRenderer* soft = WorldSprite("Backdrop", nullptr, "TileBackdrop", -100);
    soft->color = Color(0.86f, 0.93f, 0.9f, 1);
    SpriteRenderer* sharp = WorldSprite("SharpBackdrop", nullptr, "TileBackdrop", -99);

    // Templates the level copies from.
    GameObject* templates = GameObject::Create("Templates");
    GameObject* clearFx = GameObject::Create("TileClearFX", &templates->transform);
    auto* sparkle = clearFx->AddComponent<ParticleSystem>();
    sparkle->sprite = SpriteOrNull("TileMatchSparkle");
    sparkle->burstCount = 8;
    sparkle->lifetime = 0.55f;
    sparkle->startSpeed = 2.2f;
    sparkle->speedJitter = 0.4f;
    sparkle->size = 0.28f;
    sparkle->endScale = 0.2f;
    sparkle->sortingOrder = 20;
    GameObject* walletFx = GameObject::Create("WalletFX", &templates->transform);
    auto* coinsFx = walletFx->AddComponent<ParticleSystem>();
    coinsFx->sprite = SpriteOrNull("Sparkle");
    coinsFx->burstCount = 12;
    coinsFx->startSpeed = 320;
    coinsFx->size = 48;
    templates->SetActive(false);

    // The field: controller, builder, loader and the level itself on one object.
    GameObject* fieldObject = GameObject::Create("Field");
    fieldObject->transform.localPosition = World(540, 900);
    fieldObject->transform.localScale = {kFieldScale, kFieldScale, 1};
    auto* controller = fieldObject->AddComponent<MahjongController>();
    fieldObject->AddComponent<FieldLoader>();
    auto* builder = fieldObject->AddComponent<FieldController>();
    builder->tileTemplate.body = SpriteOrNull("TileBody");
    builder->tileTemplate.shadow = SpriteOrNull("TileShadow");
    builder->tileSprites = Sprites::GetSet("TileFacesWithBlank");
    auto* manager = fieldObject->AddComponent<MahjongGameManager>();

    // The tray with its seven slots (its children are the slots and nothing else).
    SpriteRenderer* trayArt = WorldSprite("Tray", nullptr, "Tray", 0);
    trayArt->transform.localPosition = World(540, kTrayY);
    for (int s = 0; s < 7; ++s) {
        GameObject* slot = GameObject::Create("Slot", &trayArt->transform);
        slot->transform.localPosition = {(s - 3) * 136.f / kPpu, 2.f / kPpu, 0};
    }
    auto* deck = trayArt->gameObject.AddComponent<DeckContainer>();
    deck->moveDuration = 0.22f;
    deck->destroyFX = sparkle;
    controller->deckContainer = deck;

    Transform& canvas = MakeCanvas();

    // Top bar: coins and gems, the stage markers, the backpack.
    GameObject* top = Node("TopPanel", canvas, At(540, 110), {1080, 200});
    GameObject* topBar = Node("Bar", top->transform, {0, 20}, {1060, 170});
    Picture(topBar, "Panel", kCream)->raycastTarget = false;
    Counter("Coins", top->transform, {-340, 20}, "Coin", PrefStore::GetInt("Coins", 0));
    Counter("Gems", top->transform, {340, 20}, "Gem", PrefStore::GetInt("Gems", 0));
    GameObject* counter = Node("LevelCounter", top->transform, {0, 20}, {300, 100});
    for (int k = 0; k < 3; ++k) {
        Image* star = Picture(Node("Marker", counter->transform, {(k - 1) * 92.f, 0}, {84, 84}), "Star");
        star->color = Color(0.55f, 0.5f, 0.45f, 0.55f);
        star->raycastTarget = false;
    }
    GameObject* backpack = Node("BackPack", top->transform, {430, -130}, {130, 130});
    Picture(backpack, "TileMatchBackpack")->raycastTarget = false;
    GameObject* backpackSlots = Node("Slots", backpack->transform, {0, 0}, {130, 130});
    Picture(backpackSlots, "Glow")->raycastTarget = false;
    backpackSlots->SetActive(false);
    GameObject* shine = Node("Shine", backpack->transform, {0, 0}, {200, 200});
    Picture(shine, "Glow")->raycastTarget = false;
    shine->SetActive(false);

    // Bottom bar: the three boosters (their buttons act once the boosters are in).
    GameObject* bottom = Node("BottomPanel", canvas, At(540, 1830), {1080, 180});
    BoosterButton("Boomerang", bottom->transform, {-300, 0}, "TileMatchBoomerang");
    BoosterButton("Shuffle", bottom->transform, {0, 0}, "TileMatchDice");
    BoosterButton("Eraser", bottom->transform, {300, 0}, "TileMatchEraser");

    std::vector<Ref<Button>> toCafe;

    // End panel: child 0 is the reward grid, the last child the backpack's landing place.
    GameObject* end = Node("EndPanel", canvas, {0, 0}, {1080, 1920});
    Dim(end);
    end->AddComponent<CanvasGroup>();
    GameObject* rewards = Card(end->transform, {0, 60}, {900, 1160}, "Level complete!");
    rewards->name = "Rewards";
    Picture(Node("Trophy", rewards->transform, {0, 350}, {220, 220}), "TileMatchTrophy")->raycastTarget = false;
    Label(Node("Message", rewards->transform, {0, 190}, {780, 80}), "Every stage cleared!", "Quicksand-Bold", 48, kCocoa);
    for (int r = 0; r < 2; ++r) {
        GameObject* row = Node("Row", rewards->transform, {0, 40.f - r * 160}, {720, 140});
        auto* layout = row->AddComponent<HorizontalLayoutGroup>();
        layout->spacing = 24;
        layout->childAlignment = TextAnchor::MiddleCenter;
        for (int s = 0; s < 4; ++s) {
            GameObject* slot = Node("Slot", row->transform, {0, 0}, {140, 140});
            Picture(slot, "Panel", kCream);
            Picture(Node("Icon", slot->transform, {0, 0}, {96, 96}), "Coin")->raycastTarget = false;
            slot->SetActive(false);
        }
    }
    GameObject* endCoins = Counter("WalletCoins", end->transform, {-190, -330}, "Coin", PrefStore::GetInt("Coins", 0));
    GameObject* endGems = Counter("WalletGems", end->transform, {190, -330}, "Gem", PrefStore::GetInt("Gems", 0));
    Button* endButton = PillButton("ToCafeButton", end->transform, {0, -460}, {520, 150}, "ButtonGreen", "Back to the café",
                                   kLeafDark, 52);
    toCafe.push_back(endButton);
    Node("BackpackPlace", end->transform, {0, 20}, {10, 10});
    end->AddComponent<Animation>()->AddClip(ShowClip());
    end->SetActive(false);

    // A plain fail panel: the way back to the cafe, or another try.
    GameObject* fail = Node("FailPanel", canvas, {0, 0}, {1080, 1920});
    Dim(fail);
    GameObject* failCard = Card(fail->transform, {0, 40}, {860, 760}, "Out of space!");
    Picture(Node("Sad", failCard->transform, {0, 170}, {200, 200}), "TileMatchSad")->raycastTarget = false;
    Label(Node("Message", failCard->transform, {0, 10}, {760, 110}), "The tray is full. Try the field again?",
          "Quicksand-Bold", 44, kCocoa);
    Button* retry = PillButton("RetryButton", failCard->transform, {0, -140}, {480, 140}, "ButtonOrange", "Try again",
                               kOrangeDark, 52);
    retry->onClick.AddListener([] {
        if (SceneLoader::sceneLoader) SceneLoader::sceneLoader->TransitionIn(2);
    });
    toCafe.push_back(PillButton("ToCafeButton", failCard->transform, {0, -290}, {480, 140}, "ButtonGreen", "To the café",
                                kLeafDark, 52));
    fail->SetActive(false);

    // The gear hangs under the coins, opposite the backpack, and slides in with the bar; the panel
    // comes last on the canvas so that it covers the end and fail panels too.
    SettingsPanelBuilder::Build(top->transform, {-430, -130}, canvas);

    manager->duration = 0.6f;
    manager->unbluredBG = sharp;
    manager->topPanel = top;
    manager->bottomPanel = bottom;
    manager->fieldController = builder;
    manager->failPanel = fail;
    manager->endPanel = end;
    manager->realBackPack = backpack;
    manager->levelColor = Color::white();
    manager->levelCounter = counter;
    manager->toCafeButtons = toCafe;
    manager->particlesTemplate = coinsFx;
    manager->walletGems = endGems;
    manager->walletCoins = endCoins;
}
