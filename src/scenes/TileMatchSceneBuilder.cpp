#include "scenes/TileMatchSceneBuilder.h"

#include <string>

#include "ads/RateUsPanel.h"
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
#include "engine/content/Content.h"
#include "engine/ui/Slider.h"
#include "shell/Bonus.h"
#include "shell/BoosterStock.h"
#include "tilematch/BonusManager.h"
#include "tilematch/BoosterController.h"
#include "tilematch/DeckContainer.h"
#include "tilematch/MahjongFail.h"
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
// The tray leaves room below it for the erased stacks, above the booster bar.
constexpr float kTrayY = 1440;
constexpr float kFieldY = 850;

SpriteRenderer* WorldSprite(const char* name, Transform* parent, const char* sprite, int order) {
    GameObject* g = GameObject::Create(name, parent);
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->sprite = SpriteOrNull(sprite);
    sr->sortingOrder = order;
    return sr;
}

// A top-bar counter: the pill, its icon at the left end and the number ("1.2K" above a thousand;
// the end panel's wallets show the whole number, shrunk to fit when it is long).
GameObject* Counter(const char* name, Transform& parent, Vector2 position, const char* icon, int value,
                    bool wholeNumber = false) {
    GameObject* g = Node(name, parent, position, {300, 90});
    Picture(g, "HudPill", kCream)->raycastTarget = false;
    Picture(Node("Icon", g->transform, {-130, 2}, {96, 96}), icon)->raycastTarget = false;
    Text* t = Label(Node("Amount", g->transform, {25, 4}, {210, 80}),
                    wholeNumber ? std::to_string(value) : Wallet::CounterText(value), "Comfortaa-Bold", 46, Color::white());
    if (wholeNumber) {
        t->wrap = false;
        t->bestFit = true;
    }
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
    Text* stock = Label(Node("Amount", badge->transform, {0, 2}, {64, 60}), std::to_string(ReadBoosterStock(name)),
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
AnimationClip PopClip() {
    AnimationClip clip("Show", 0.35f);
    clip.Scale({{0, {0.5f, 0.5f, 1}}, {0.25f, {1.08f, 1.08f, 1}}, {0.35f, {1, 1, 1}}}, Interpolation::Smooth);
    return clip;
}

// A world sprite scaled to `width` world units.
SpriteRenderer* Effect(const char* name, Transform* parent, const char* sprite, float width, int order) {
    SpriteRenderer* sr = WorldSprite(name, parent, sprite, order);
    if (sr->sprite && sr->sprite->width > 0) {
        const float w = static_cast<float>(sr->sprite->width) / sr->sprite->pixelsPerUnit;
        sr->transform.localScale = {width / w, width / w, 1};
    }
    return sr;
}

ParticleSystem* Burst(GameObject* g, const char* sprite, int count, float speed, float size, int order) {
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->sprite = SpriteOrNull(sprite);
    ps->burstCount = count;
    ps->lifetime = 0.8f;
    ps->lifetimeJitter = 0.3f;
    ps->startSpeed = speed;
    ps->speedJitter = 0.4f;
    ps->size = size;
    ps->endScale = 0.2f;
    ps->sortingOrder = order;
    return ps;
}

// The meter's rewards: every bonus asset that ships.
std::vector<const Bonus*> MeterRewards() {
    std::vector<const Bonus*> list;
    for (const std::string& name : Content::List("Bonuses/"))
        if (const Bonus* b = Content::Load<Bonus>("Bonuses/", name)) list.push_back(b);
    return list;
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
    fieldObject->transform.localPosition = World(540, kFieldY);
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
    const int day = PrefStore::GetInt("Day", 0);

    // Top bar: coins and gems, the level with its stage markers and the day.
    GameObject* top = Node("TopPanel", canvas, At(540, 120), {1080, 220});
    GameObject* topBar = Node("Bar", top->transform, {0, 30}, {1060, 190});
    Picture(topBar, "Panel", kCream)->raycastTarget = false;
    GameObject* coins = Counter("Coins", top->transform, {-340, 40}, "Coin", PrefStore::GetInt("Coins", 0));
    GameObject* gems = Counter("Gems", top->transform, {340, 40}, "Gem", PrefStore::GetInt("Gems", 0));
    Label(Node("LevelTitle", top->transform, {0, 82}, {300, 64}), "Level " + std::to_string(std::max(day, 1)),
          "Comfortaa-Bold", 46, kCocoa)
        ->raycastTarget = false;
    GameObject* counter = Node("LevelCounter", top->transform, {0, 28}, {240, 64});
    for (int k = 0; k < 3; ++k) {
        Image* star = Picture(Node("Marker", counter->transform, {(k - 1) * 70.f, 0}, {62, 62}), "Star");
        star->color = Color(0.55f, 0.5f, 0.45f, 0.55f);
        star->raycastTarget = false;
    }
    Label(Node("DayLabel", top->transform, {0, -22}, {300, 44}), "Café day " + std::to_string(std::max(day, 1)),
          "Quicksand-Bold", 30, kCaramel)
        ->raycastTarget = false;
    auto* wallet = top->AddComponent<Wallet>();
    wallet->CoinsPan = coins->transform.Find("Amount")->gameObject.GetComponent<Text>();
    wallet->GemsPan = gems->transform.Find("Amount")->gameObject.GetComponent<Text>();

    // The combo meter under the bar: the next reward at its right end, the backpack beyond.
    GameObject* meter = Node("ComboMeter", top->transform, {-20, -120}, {600, 90});
    Picture(meter, "HudPill", kCream)->raycastTarget = false;
    GameObject* track = Node("Track", meter->transform, {-45, 0}, {440, 40});
    Picture(track, "ProgressBg", kCaramel)->raycastTarget = false;
    GameObject* fillObject = Node("Fill", track->transform, {0, 0}, {440, 40});
    Image* fill = Picture(fillObject, "ProgressFill", kLeafDark);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    auto* slider = track->AddComponent<Slider>();
    slider->interactable = false;
    slider->fillImage = fill;
    GameObject* rewardIcon = Node("NextReward", meter->transform, {235, 0}, {84, 84});
    Picture(Node("Glow", meter->transform, {235, 0}, {130, 130}), "Glow")->raycastTarget = false;
    rewardIcon->transform.SetAsLastSibling();
    Picture(rewardIcon, "Coin")->raycastTarget = false;
    GameObject* backpack = Node("BackPack", top->transform, {440, -120}, {130, 130});
    Picture(backpack, "TileMatchBackpack")->raycastTarget = false;
    GameObject* backpackSlots = Node("Slots", backpack->transform, {0, 0}, {130, 130});
    Picture(backpackSlots, "Glow")->raycastTarget = false;
    backpackSlots->SetActive(false);
    GameObject* shine = Node("Shine", backpack->transform, {0, 0}, {200, 200});
    Picture(shine, "Glow")->raycastTarget = false;
    shine->SetActive(false);
    auto* bonus = meter->AddComponent<BonusManager>();
    bonus->progressBar = slider;
    bonus->rewardImageTransform = rewardIcon;
    bonus->rewardBackpack = backpack;
    bonus->bonuses = MeterRewards();
    controller->bonusManager = bonus;
    manager->bonusManager = bonus;

    // Bottom bar: the three boosters, each with its offer of one use for a video above it.
    GameObject* bottom = Node("BottomPanel", canvas, At(540, 1830), {1080, 180});
    GameObject* tutorBar = Node("TutorBar", bottom->transform, {0, -10}, {1060, 150});
    Picture(tutorBar, "Panel", kCream)->raycastTarget = false;
    tutorBar->SetActive(false);
    GameObject* boosterBar = Node("BoosterBar", bottom->transform, {0, -10}, {1000, 150});
    Picture(boosterBar, "HudPill", Color(1, 1, 1, 0.35f))->raycastTarget = false;
    struct BoosterArt {
        const char* name;
        const char* icon;
        float x;
    };
    const BoosterArt art[] = {{"Boomerang", "TileMatchBoomerang", -300}, {"Shuffle", "TileMatchDice", 0}, {"Eraser", "TileMatchEraser", 300}};

    GameObject* boosterObject = GameObject::Create("Boosters");
    auto* boostersCtl = boosterObject->AddComponent<BoosterController>();
    for (int k = 0; k < 3; ++k) {
        GameObject* button = BoosterButton(art[k].name, bottom->transform, {art[k].x, 0}, art[k].icon);
        GameObject* offer = Node("AdOffer", bottom->transform, {art[k].x + 62, -62}, {130, 56});
        Picture(offer, "ButtonBlue");
        Picture(Node("Video", offer->transform, {-38, 4}, {44, 44}), "TileMatchVideo")->raycastTarget = false;
        Text* plus = Label(Node("Label", offer->transform, {22, 4}, {80, 50}), "+1", "Comfortaa-Bold", 34, Color::white());
        plus->raycastTarget = false;
        offer->AddComponent<CanvasGroup>();
        offer->AddComponent<Button>();
        offer->SetActive(false);
        auto& b = boostersCtl->boosters[static_cast<size_t>(k)];
        b.button = button;
        b.blockPanel = &button->transform.Find("BlockPanel")->gameObject;
        b.adButton = offer;
    }

    // The booster effects fly in the world, above the field and the tray.
    SpriteRenderer* vignette = Effect("Vignette", nullptr, "WhitePixel", 5.7f, 30);
    vignette->transform.localScale.y *= 10.2f / 5.7f;
    vignette->color = Color(kInk.r, kInk.g, kInk.b, 0);
    GameObject* centre = GameObject::Create("ShuffleCentre");
    centre->transform.localPosition = World(540, kFieldY);
    SpriteRenderer* boomerang = Effect("BoomerangFX", nullptr, "TileMatchBoomerang", 0.8f, 40);
    SpriteRenderer* dice = Effect("DiceFX", &centre->transform, "TileMatchDice", 0.9f, 40);
    GameObject* swirl = GameObject::Create("Swirl", &dice->transform);
    ParticleSystem* swirlFx = Burst(swirl, "TileMatchSwirl", 18, 2.6f, 0.5f, 41);
    swirlFx->spinSpeed = 540;
    SpriteRenderer* eraser = Effect("EraserFX", nullptr, "TileMatchEraser", 0.9f, 40);
    GameObject* suds = GameObject::Create("Suds", &eraser->transform);
    ParticleSystem* sudsFx = Burst(suds, "TileMatchBubble", 4, 1.2f, 0.35f, 41);
    sudsFx->loop = true;
    sudsFx->emissionRate = 30;
    sudsFx->gravity = {0, 1.5f};
    AnimationClip wipe("Wipe", 0.24f);
    wipe.RotationZ({{0, -14}, {0.12f, 14}, {0.24f, -14}}, Interpolation::Smooth).Loop();
    eraser->gameObject.AddComponent<Animation>()->AddClip(std::move(wipe));
    boostersCtl->vignette = vignette;
    boostersCtl->boomerang = boomerang;
    boostersCtl->dice = dice;
    boostersCtl->eraser = eraser;
    boostersCtl->gameManager = manager;
    boostersCtl->bottomPans = {tutorBar, boosterBar};
    boostersCtl->tutorLines = {"The Shuffle deals the faces again so that your tray's tiles find their partners.",
                               "The Boomerang sends the last tile of the tray back to the field.",
                               "The Eraser lifts three tiles out of the tray; tap them to bring them back."};
    controller->boosterController = boostersCtl;

    // The booster tutorial's text panel and pointing hand.
    GameObject* tutorPanel = Node("TutorPanel", canvas, At(540, 1480), {900, 190});
    Picture(tutorPanel, "SpeechBubble", kCream)->raycastTarget = false;
    Text* tutorText = Label(Node("Text", tutorPanel->transform, {0, 6}, {820, 150}), "", "Quicksand-Bold", 38, kCocoa);
    tutorText->bestFit = true;
    tutorPanel->SetActive(false);
    GameObject* pointer = Node("Pointer", canvas, {0, 0}, {160, 160});
    Image* ring = Picture(pointer, "Glow");
    ring->raycastTarget = false;
    ring->color.a = 0.8f;
    Picture(Node("Hand", pointer->transform, {30, -70}, {150, 150}), "PointerHand")->raycastTarget = false;
    AnimationClip point("Point", 0.8f);
    point.On("Hand").Position({{0, {30, -70, 0}}, {0.4f, {30, -100, 0}}, {0.8f, {30, -70, 0}}}, Interpolation::Smooth).Loop();
    pointer->AddComponent<Animation>()->AddClip(std::move(point));
    pointer->SetActive(false);
    boostersCtl->pointer = ring;
    boostersCtl->tutorText = tutorText;

    std::vector<Ref<Button>> toCafe;

    // End panel: child 0 is the reward grid, the last child the backpack's landing place.
    GameObject* end = Node("EndPanel", canvas, {0, 0}, {1080, 1920});
    Dim(end);
    end->AddComponent<CanvasGroup>();
    GameObject* rewards = Node("Rewards", end->transform, {0, 20}, {900, 1120});
    Picture(rewards, "Panel", kCream);
    for (int r = 0; r < 2; ++r) {
        GameObject* row = Node("Row", rewards->transform, {0, -30.f - r * 190}, {760, 170});
        auto* layout = row->AddComponent<HorizontalLayoutGroup>();
        layout->spacing = 24;
        layout->childAlignment = TextAnchor::MiddleCenter;
        for (int s = 0; s < 4; ++s) {
            // Placed by hand: the row's layout is switched off before its slots show.
            GameObject* slot = Node("Slot", row->transform, {(s - 1.5f) * 184, 0}, {160, 170});
            Picture(slot, "Panel", kCream)->color = Color(1, 0.93f, 0.8f, 1);
            Picture(Node("Icon", slot->transform, {0, 18}, {96, 96}), "Coin")->raycastTarget = false;
            Text* amount = Label(Node("Amount", slot->transform, {0, -52}, {150, 50}), "", "Comfortaa-Bold", 34, kCocoa);
            amount->raycastTarget = false;
            slot->SetActive(false);
        }
    }
    GameObject* ribbon = Node("Header", end->transform, {0, 570}, {600, 130});
    Picture(ribbon, "PanelHeader", kCoralDeep);
    Label(Node("Title", ribbon->transform, {0, 8}, {540, 100}), "Level complete!", "Comfortaa-Bold", 58, Color::white());
    Picture(Node("Trophy", end->transform, {0, 370}, {220, 220}), "TileMatchTrophy")->raycastTarget = false;
    Label(Node("Message", end->transform, {0, 190}, {800, 80}), "Every stage cleared!", "Quicksand-Bold", 42, kCocoa);
    GameObject* endCoins = Counter("WalletCoins", end->transform, {-190, -380 + MahjongGameManager::kWalletDrop * kPpu},
                                   "Coin", PrefStore::GetInt("Coins", 0), true);
    GameObject* endGems = Counter("WalletGems", end->transform, {190, -380 + MahjongGameManager::kWalletDrop * kPpu}, "Gem",
                                  PrefStore::GetInt("Gems", 0), true);
    Button* endButton = PillButton("ToCafeButton", end->transform, {0, -580}, {520, 150}, "ButtonGreen", "Back to the café",
                                   kLeafDark, 52);
    toCafe.push_back(endButton);
    Node("BackpackPlace", end->transform, {0, 60}, {10, 10});
    end->AddComponent<Animation>()->AddClip(ShowClip());
    end->SetActive(false);

    // Fail panel: continue for 10 gems or a video, start the level again, or go back to the cafe.
    GameObject* fail = Node("FailPanel", canvas, {0, 0}, {1080, 1920});
    Image* failDim = Picture(fail, "WhitePixel", kInk);
    failDim->color = Color(0, 0, 0, 0);
    fail->AddComponent<CanvasGroup>();
    GameObject* failCard = Card(fail->transform, {0, 0}, {860, 1080}, "Out of space!");
    failCard->AddComponent<Animation>()->AddClip(PopClip());
    Picture(Node("Sad", failCard->transform, {0, 330}, {180, 180}), "TileMatchSad")->raycastTarget = false;
    Label(Node("Message", failCard->transform, {0, 185}, {760, 100}), "The tray is full. Keep going? Three tiles leave the tray.",
          "Quicksand-Bold", 38, kCocoa)
        ->bestFit = true;
    GameObject* failGems = Counter("GemsWallet", failCard->transform, {0, 80}, "Gem", PrefStore::GetInt("Gems", 0));
    failGems->AddComponent<Animation>()->AddClip(PopClip());
    Button* paid = PillButton("PaidContinueButton", failCard->transform, {0, -40}, {560, 130}, "ButtonGreen",
                              "Continue for 10", kLeafDark, 48);
    Picture(Node("Gem", paid->transform, {215, 8}, {64, 64}), "Gem")->raycastTarget = false;
    GameObject* adBlock = Node("OutOfGems", failCard->transform, {0, -185}, {560, 130});
    Button* free = PillButton("FreeContinueButton", adBlock->transform, {0, 0}, {560, 130}, "ButtonBlue", "Watch a video",
                              Color(0.16f, 0.35f, 0.62f, 1), 48);
    Picture(Node("Video", free->transform, {-215, 8}, {60, 60}), "TileMatchVideo")->raycastTarget = false;
    adBlock->AddComponent<Animation>()->AddClip(PopClip());
    adBlock->SetActive(false);
    Button* retry = PillButton("RetryButton", failCard->transform, {0, -330}, {480, 120}, "ButtonOrange", "Try again",
                               kOrangeDark, 46);
    retry->onClick.AddListener([] {
        if (SceneLoader::sceneLoader) SceneLoader::sceneLoader->TransitionIn(2);
    });
    toCafe.push_back(PillButton("ToCafeButton", failCard->transform, {0, -460}, {480, 110}, "ButtonGrey", "To the café",
                                kCocoa, 44));
    GameObject* splash = GameObject::Create("GemsSplash", &failCard->transform);
    splash->transform.localPosition = {0, 80, 0};
    auto* gemBurst = Burst(splash, "Gem", 14, 620, 56, 0);
    gemBurst->sortingLayerName = "UI";
    splash->SetActive(false);
    auto* failLogic = fail->AddComponent<MahjongFail>();
    failLogic->panelAnimation = failCard->GetComponent<Animation>();
    failLogic->darkBG = failDim;
    failLogic->outOfGems = adBlock;
    failLogic->gemsWallet = failGems;
    failLogic->boosterController = boostersCtl;
    failLogic->gameManager = manager;
    failLogic->gemsSplash = gemBurst;
    paid->onClick.AddListener(failLogic, &MahjongFail::PaidContinueButton);
    free->onClick.AddListener(failLogic, &MahjongFail::FreeContinueButton);
    fail->SetActive(false);

    // A won level may bring the invitation to rate the game.
    RateUsPanel* rate = AdsUiBuilder::RatePanel(canvas);
    MahjongGameManager::OnLevelWon.Add([rate] { rate->LevelWon(); }, rate, rate);

    // The gear hangs under the coins, opposite the backpack, and slides in with the bar; the panel
    // comes last on the canvas so that it covers the end and fail panels too.
    SettingsPanelBuilder::Build(top->transform, {-440, -120}, canvas);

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
