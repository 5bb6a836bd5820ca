#include "scenes/TileMatchSceneBuilder.h"

#include <string>

#include "ads/RateUsPanel.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/tween/Animation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Slider.h"
#include "scenes/AccessibilityPanelBuilder.h"
#include "scenes/AdsUiBuilder.h"
#include "scenes/Scenes.h"
#include "scenes/SettingsPanelBuilder.h"
#include "scenes/ShopUiBuilder.h"
#include "scenes/ui/UiKit.h"
#include "shell/Bonus.h"
#include "shell/BoosterStock.h"
#include "shell/PrefKeys.h"
#include "shell/SceneLoader.h"
#include "shell/Wallet.h"
#include "shop/MarketIAP.h"
#include "tilematch/BonusManager.h"
#include "tilematch/BoosterController.h"
#include "tilematch/DeckContainer.h"
#include "tilematch/FieldController.h"
#include "tilematch/FieldLoader.h"
#include "tilematch/MahjongController.h"
#include "tilematch/MahjongFail.h"
#include "tilematch/MahjongGameManager.h"
#include "townsfolk/ClientsAffection.h"

using namespace UiKit;
using namespace Palette;

namespace {
constexpr float kFieldScale = 1.18f;
// The tray leaves room below it for the erased stacks, above the booster bar.
constexpr float kTrayY = 1440;
constexpr float kFieldY = 880;  // low enough that a raised tile of the top row stays clear of the combo meter

// A wallet counter: "1.2K" above a thousand, or with `wholeNumber` (the end panel's wallets) the
// whole number, shrunk to fit when it is long.
GameObject* Counter(const char* name, Transform& parent, Vector2 position, const char* icon, int value,
                    bool wholeNumber = false) {
    Text* amount = Chip(name, parent, position, {300, 90}, icon,
                        wholeNumber ? std::to_string(value) : Wallet::CounterText(value));
    if (wholeNumber) amount->wrap = false;
    return &amount->transform.parent()->gameObject;
}

// A booster's button with its stock on a badge and the block panel of its cooldown; the offer of a
// video is the caller's.
Booster::Parts BoosterButton(const char* name, Transform& parent, Vector2 position, const char* icon) {
    Booster::Parts parts;
    Button* button = RoundButton(name, parent, position, 170, icon);
    parts.button = &button->gameObject;
    GameObject* badge = UiNode("Stock", button->transform, {58, 58}, {70, 70});
    Picture(badge, "Badge", kCoralDeep);
    parts.amount = Label(UiNode("Amount", badge->transform, {0, 2}, {64, 60}), std::to_string(ReadBoosterStock(name)),
                         36, Color::white());
    GameObject* block = UiNode("BlockPanel", button->transform, {0, 0}, {170, 170});
    parts.blockPanel = block;
    parts.blocker = FillPicture(block, "DialFill", Color(0, 0, 0, 0.4f), Image::FillMethod::Radial360);
    parts.blocker->raycastTarget = true;
    block->SetActive(false);
    return parts;
}

AnimationClip ShowClip() {
    AnimationClip clip("Show", 0.45f);
    clip.Alpha({{0, 0}, {0.25f, 1}});
    clip.On("Rewards").Scale({{0, {0.6f, 0.6f, 1}}, {0.3f, {1.05f, 1.05f, 1}}, {0.45f, {1, 1, 1}}},
                             Interpolation::Smooth);
    return clip;
}
AnimationClip PopClip() {
    AnimationClip clip("Show", 0.35f);
    clip.Scale({{0, {0.5f, 0.5f, 1}}, {0.25f, {1.08f, 1.08f, 1}}, {0.35f, {1, 1, 1}}}, Interpolation::Smooth);
    return clip;
}

// A world sprite scaled to `width` world units.
SpriteRenderer* Effect(const char* name, Transform* parent, const char* sprite, float width, int order) {
    SpriteRenderer* sr = WorldSprite(name, parent, sprite, {0, 0, 0}, order);
    if (sr->sprite && sr->sprite->width > 0) {
        const float w = static_cast<float>(sr->sprite->width) / sr->sprite->pixelsPerUnit;
        sr->transform.localScale = {width / w, width / w, 1};
    }
    return sr;
}

ParticleSystem* Burst(GameObject* g, const char* sprite, int count, float speed, float size, int order) {
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->SetSettings(SparkleSettings(sprite, count, speed, size, 0.8f));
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
    EnsureRunManagers();
    Engine::BuildScope scope;
    MakeCamera();
    BuildContent(false);
}

TileMatchSceneBuilder::Parts TileMatchSceneBuilder::BuildContent(bool tutorial) {
    if (!Sprites::loaded()) Sprites::Load(Files::ContentPath());
    // Triples and boosters count toward the active quest, which may complete here.
    if (!ClientsAffection::Instance) GameObject::Create("ClientsAffection")->AddComponent<ClientsAffection>();
    Engine::BuildScope scope;

    // The tablecloth: a softened copy below, the sharp one over it fades out as play begins.
    SpriteRenderer* soft = WorldSprite("Backdrop", nullptr, "TileBackdrop", {0, 0, 0}, -100);
    soft->color = Color(0.86f, 0.93f, 0.9f, 1);
    SpriteRenderer* sharp = WorldSprite("SharpBackdrop", nullptr, "TileBackdrop", {0, 0, 0}, -99);

    // Templates the level copies from.
    GameObject* templates = GameObject::Create("Templates");
    ParticleSettings clear = SparkleSettings("TileMatchSparkle", 8, 2.2f, 0.28f, 0.55f);
    clear.lifetimeJitter = 0;
    ParticleSystem* sparkle = Particles("TileClearFX", &templates->transform, clear, {}, "Default", 20);
    GameObject* walletFx = GameObject::Create("WalletFX", &templates->transform);
    auto* coinsFx = walletFx->AddComponent<ParticleSystem>();
    coinsFx->sprite = SpriteOrNull("Sparkle");
    coinsFx->burstCount = 12;
    coinsFx->startSpeed = 320;
    coinsFx->size = 48;
    templates->SetActive(false);

    // The field: controller, builder, loader and the level itself on one object.
    GameObject* fieldObject = GameObject::Create("Field");
    fieldObject->transform.localPosition = WorldPoint(540, kFieldY);
    fieldObject->transform.localScale = {kFieldScale, kFieldScale, 1};
    auto* controller = fieldObject->AddComponent<MahjongController>();
    fieldObject->AddComponent<FieldLoader>();
    auto* builder = fieldObject->AddComponent<FieldController>();
    builder->tileTemplate.body = SpriteOrNull("TileBody");
    builder->tileTemplate.shadow = SpriteOrNull("TileShadow");
    builder->tileSprites = Sprites::GetSet("TileFacesWithBlank");
    auto* manager = fieldObject->AddComponent<MahjongGameManager>();
    MahjongGameManager::Parts level;

    // The tray with its seven slots.
    SpriteRenderer* trayArt = WorldSprite("Tray", nullptr, "Tray", {0, 0, 0}, 0);
    trayArt->transform.localPosition = WorldPoint(540, kTrayY);
    DeckContainer::Parts tray;
    for (int s = 0; s < 7; ++s) {
        GameObject* slot = GameObject::Create("Slot", &trayArt->transform);
        slot->transform.localPosition = {(s - 3) * 136.f / Screen::pixelsPerUnit, 2.f / Screen::pixelsPerUnit, 0};
        tray.slots.push_back(slot);
    }
    auto* deck = trayArt->gameObject.AddComponent<DeckContainer>();
    deck->Bind(tray);
    deck->moveDuration = 0.22f;
    deck->destroyFX = sparkle;
    controller->deckContainer = deck;

    Transform& canvas = MakeCanvas();
    const int day = PrefStore::GetInt(PrefKeys::Day, 0);

    // Top bar: coins and gems, the level with its stage markers and the day.
    GameObject* top = UiNode("TopPanel", canvas, CanvasPoint(540, 120), {1080, 220});
    GameObject* topBar = UiNode("Bar", top->transform, {0, 30}, {1060, 190});
    Picture(topBar, "Panel", kCream);
    GameObject* coins = Counter("Coins", top->transform, {-340, 40}, "Coin", PrefStore::GetInt(PrefKeys::Coins, 0));
    GameObject* gems = Counter("Gems", top->transform, {340, 40}, "Gem", PrefStore::GetInt(PrefKeys::Gems, 0));
    // Not "Level": the player's level is the star's number. The puzzle is named after the cafe day it
    // follows ("Day" has moved on when that day closed).
    const int cafeDay = std::max(day - 1, 1);
    Label(UiNode("LevelTitle", top->transform, {0, 82}, {300, 64}), "Puzzle " + std::to_string(cafeDay), 46, kCocoa);
    GameObject* counter = UiNode("LevelCounter", top->transform, {0, 28}, {240, 64});
    for (int k = 0; k < 3; ++k) {
        GameObject* marker = UiNode("Marker", counter->transform, {(k - 1) * 70.f, 0}, {62, 62});
        Picture(marker, "Star")->color = Color(0.55f, 0.5f, 0.45f, 0.55f);
        level.stageMarkers.push_back(marker);
    }
    Label(UiNode("DayLabel", top->transform, {0, -22}, {300, 44}), "after café day " + std::to_string(cafeDay), 30,
          kCaramel, Font::Body);
    auto* wallet = top->AddComponent<Wallet>();
    Wallet::Parts walletParts;
    walletParts.CoinsPan = coins->transform.Find("Amount")->gameObject.GetComponent<Text>();
    walletParts.GemsPan = gems->transform.Find("Amount")->gameObject.GetComponent<Text>();
    walletParts.coinsCounter = coins;
    walletParts.gemsCounter = gems;
    wallet->Bind(walletParts);

    // The combo meter under the bar: the next reward at its right end, the backpack beyond.
    GameObject* meter = UiNode("ComboMeter", top->transform, {-20, -120}, {600, 90});
    Picture(meter, "HudPill", kCream);
    Image* fill = ProgressBar("Track", meter->transform, {-45, 0}, {440, 40}, kLeafDark, 1);
    auto* slider = fill->transform.parent()->gameObject.AddComponent<Slider>();
    slider->interactable = false;
    slider->fillImage = fill;
    GameObject* rewardIcon = UiNode("NextReward", meter->transform, {235, 0}, {84, 84});
    Picture(UiNode("Glow", meter->transform, {235, 0}, {130, 130}), "Glow");
    rewardIcon->transform.SetAsLastSibling();
    Picture(rewardIcon, "Coin");
    GameObject* backpack = UiNode("BackPack", top->transform, {440, -120}, {130, 130});
    Picture(backpack, "TileMatchBackpack");
    GameObject* backpackSlots = UiNode("Slots", backpack->transform, {0, 0}, {130, 130});
    Picture(backpackSlots, "Glow");
    backpackSlots->SetActive(false);
    GameObject* shine = UiNode("Shine", backpack->transform, {0, 0}, {200, 200});
    Picture(shine, "Glow");
    shine->SetActive(false);
    auto* bonus = meter->AddComponent<BonusManager>();
    bonus->progressBar = slider;
    bonus->rewardImageTransform = rewardIcon;
    bonus->rewardBackpack = backpack;
    bonus->bonuses = MeterRewards();
    controller->bonusManager = bonus;
    level.bonusManager = bonus;

    // Bottom bar: the three boosters, each with its offer of one use for a video above it.
    GameObject* bottom = UiNode("BottomPanel", canvas, CanvasPoint(540, 1830), {1080, 180});
    GameObject* tutorBar = UiNode("TutorBar", bottom->transform, {0, -10}, {1060, 150});
    Picture(tutorBar, "Panel", kCream);
    tutorBar->SetActive(false);
    GameObject* boosterBar = UiNode("BoosterBar", bottom->transform, {0, -10}, {1000, 150});
    Picture(boosterBar, "HudPill", Color(1, 1, 1, 0.35f));
    struct BoosterArt {
        const char* name;
        const char* icon;
        float x;
    };
    const BoosterArt art[] = {{PrefKeys::Boomerang, "TileMatchBoomerang", -300},
                              {PrefKeys::Shuffle, "TileMatchDice", 0},
                              {PrefKeys::Eraser, "TileMatchEraser", 300}};

    GameObject* boosterObject = GameObject::Create("Boosters");
    auto* boostersCtl = boosterObject->AddComponent<BoosterController>();
    BoosterController::Parts boosterParts;
    for (int k = 0; k < 3; ++k) {
        Booster::Parts& b = boosterParts.boosters[static_cast<size_t>(k)];
        b = BoosterButton(art[k].name, bottom->transform, {art[k].x, 0}, art[k].icon);
        GameObject* offer = UiNode("AdOffer", bottom->transform, {art[k].x + 62, -48}, {130, 56});
        Picture(offer, "ButtonBlue", kSkyDark, Taps::Catch);
        Picture(UiNode("Video", offer->transform, {-38, 4}, {44, 44}), "TileMatchVideo");
        Label(UiNode("Label", offer->transform, {22, 4}, {80, 50}), "+1", 34, Color::white());
        offer->AddComponent<CanvasGroup>();
        offer->AddComponent<Button>();
        offer->SetActive(false);
        b.adButton = offer;
    }

    // The booster effects fly in the world, above the field and the tray.
    SpriteRenderer* vignette = Effect("Vignette", nullptr, "WhitePixel", 5.7f, 30);
    vignette->transform.localScale.y *= 10.2f / 5.7f;
    vignette->color = Color(kInk.r, kInk.g, kInk.b, 0);
    GameObject* centre = GameObject::Create("ShuffleCentre");
    centre->transform.localPosition = WorldPoint(540, kFieldY);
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
    boosterParts.vignette = vignette;
    boosterParts.boomerang = boomerang;
    boosterParts.dice = dice;
    boosterParts.eraser = eraser;
    boosterParts.gameManager = manager;
    boosterParts.bottomPans = {tutorBar, boosterBar};
    boostersCtl->tutorLines = {"The Shuffle deals the faces again so that your tray's tiles find their partners.",
                               "The Boomerang sends the last tile of the tray back to the field.",
                               "The Eraser lifts three tiles out of the tray; tap them to bring them back."};
    controller->boosterController = boostersCtl;

    // The booster tutorial's text panel and pointing hand.
    // Above the field, under the meter: the tiles stay in view while it is read. The text keeps to the
    // bubble's body, clear of its tail.
    GameObject* tutorPanel = UiNode("TutorPanel", canvas, CanvasPoint(540, 420), {940, 230});
    Picture(tutorPanel, "SpeechBubble", kCream);
    Text* tutorText = Label(UiNode("Text", tutorPanel->transform, {0, 24}, {840, 150}), "", 38, kCocoa, Font::Body, 26);
    tutorPanel->SetActive(false);
    GameObject* pointer = UiNode("Pointer", canvas, {0, 0}, {160, 160});
    Image* ring = Picture(pointer, "Glow");
    ring->color.a = 0.8f;
    // The buttons sit at the screen's foot: the hand points down at them from above.
    GameObject* hand = UiNode("Hand", pointer->transform, {0, 140}, {140, 140});
    hand->transform.localEulerAngles.z = 180;
    boosterParts.hand = Picture(hand, "PointerHand");
    AnimationClip point("Point", 0.8f);
    point.On("Hand")
        .Position({{0, {0, 140, 0}}, {0.4f, {0, 110, 0}}, {0.8f, {0, 140, 0}}}, Interpolation::Smooth)
        .Loop();
    pointer->AddComponent<Animation>()->AddClip(std::move(point));
    pointer->SetActive(false);
    boosterParts.pointer = ring;
    boosterParts.tutorPanel = tutorPanel;
    boosterParts.tutorText = tutorText;
    boostersCtl->Bind(boosterParts);

    std::vector<Button*> toCafe;

    // End panel: the reward grid under the title, the wallets and the backpack's landing place.
    GameObject* end = UiNode("EndPanel", canvas, {0, 0}, {1080, 1920});
    Dim(end, 0.55f);
    end->AddComponent<CanvasGroup>();
    GameObject* rewards = Card("Rewards", end->transform, {0, 20}, {900, 1120});
    for (int r = 0; r < 2; ++r) {
        GameObject* row = UiNode("Row", rewards->transform, {0, -30.f - r * 190}, {760, 170});
        auto* layout = row->AddComponent<HorizontalLayoutGroup>();
        layout->spacing = 24;
        layout->childAlignment = TextAnchor::MiddleCenter;
        MahjongGameManager::RewardRow& rowParts = level.rewardRows.emplace_back();
        rowParts.row = row;
        for (int s = 0; s < 4; ++s) {
            // Placed by hand: the row's layout is switched off before its slots show.
            GameObject* slot = UiNode("Slot", row->transform, {(s - 1.5f) * 184, 0}, {160, 170});
            Picture(slot, "Panel", kCream, Taps::Catch)->color = Color(1, 0.93f, 0.8f, 1);
            Image* icon = Picture(UiNode("Icon", slot->transform, {0, 18}, {96, 96}), "Coin");
            Text* amount = Label(UiNode("Amount", slot->transform, {0, -52}, {150, 50}), "", 34, kCocoa);
            slot->SetActive(false);
            rowParts.slots.push_back({slot, icon, amount});
        }
    }
    Ribbon(end->transform, {0, 570}, "Level complete!");
    Picture(UiNode("Trophy", end->transform, {0, 370}, {220, 220}), "TileMatchTrophy");
    Label(UiNode("Message", end->transform, {0, 190}, {800, 120}), "Every stage cleared!", 42, kCocoa, Font::Body);
    const float walletY = -380 + MahjongGameManager::kWalletDrop * Screen::pixelsPerUnit;
    GameObject* endCoins = Counter("WalletCoins", end->transform, {-190, walletY}, "Coin",
                                   PrefStore::GetInt(PrefKeys::Coins, 0), true);
    GameObject* endGems = Counter("WalletGems", end->transform, {190, walletY}, "Gem",
                                  PrefStore::GetInt(PrefKeys::Gems, 0), true);
    Button* endButton = PillButton("ToCafeButton", end->transform, {0, -580}, {520, 150}, Pill::Green,
                                   "Back to the café", 52);
    toCafe.push_back(endButton);
    // Beside the trophy, clear of the grid the rewards jump into.
    GameObject* landing = UiNode("BackpackPlace", end->transform, {-300, 370}, {10, 10});
    end->AddComponent<Animation>()->AddClip(ShowClip());
    end->SetActive(false);

    // Fail panel: continue for 10 gems or a video, start the level again, or go back to the cafe.
    GameObject* fail = UiNode("FailPanel", canvas, {0, 0}, {1080, 1920});
    // The dim fades in with the panel (MahjongFail).
    Image* failDim = Picture(fail, "WhitePixel", kInk, Taps::Catch);
    failDim->color = Color(0, 0, 0, 0);
    fail->AddComponent<CanvasGroup>();
    GameObject* failCard = Card("Card", fail->transform, {0, 0}, {860, 1080});
    Ribbon(failCard->transform, {0, 530}, "Out of space!");
    failCard->AddComponent<Animation>()->AddClip(PopClip());
    Picture(UiNode("Sad", failCard->transform, {0, 330}, {180, 180}), "TileMatchSad");
    Label(UiNode("Message", failCard->transform, {0, 185}, {760, 100}),
          "The tray is full. Keep going? Three tiles leave the tray.", 38, kCocoa, Font::Body);
    GameObject* failGems = Counter("GemsWallet", failCard->transform, {0, 80}, "Gem",
                                   PrefStore::GetInt(PrefKeys::Gems, 0));
    failGems->AddComponent<Animation>()->AddClip(PopClip());
    Button* paid = PillButton("PaidContinueButton", failCard->transform, {0, -40}, {560, 130}, Pill::Green,
                              "Continue for 10", 48);
    Picture(UiNode("Gem", paid->transform, {215, 8}, {64, 64}), "Gem");
    GameObject* adBlock = UiNode("OutOfGems", failCard->transform, {0, -185}, {560, 130});
    Button* free = PillButton("FreeContinueButton", adBlock->transform, {0, 0}, {560, 130}, Pill::Blue, "Watch a video",
                              48);
    Picture(UiNode("Video", free->transform, {-215, 8}, {60, 60}), "TileMatchVideo");
    adBlock->AddComponent<Animation>()->AddClip(PopClip());
    adBlock->SetActive(false);
    Button* retry = PillButton("RetryButton", failCard->transform, {0, -330}, {480, 120}, Pill::Orange, "Try again",
                               46);
    retry->onClick.AddListener([] {
        if (SceneLoader::sceneLoader) SceneLoader::sceneLoader->TransitionIn(SceneId::TileMatch);
    });
    toCafe.push_back(
        PillButton("ToCafeButton", failCard->transform, {0, -460}, {480, 110}, Pill::Grey, "To the café", 44));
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

    // A won level may bring the invitation to rate the game, once the player leaves the end panel.
    if (!tutorial) {
        RateUsPanel* rate = AdsUiBuilder::RatePanel(canvas);
        MahjongGameManager::OnLevelWon.AddForLifeOf(rate, [rate] { rate->CountWin(); });
        Ref<RateUsPanel> asked = rate;
        manager->beforeLeaving = [asked](std::function<void()> then) {
            if (!asked) {
                then();
                return false;
            }
            return asked->AskThen(std::move(then));
        };
    }

    // The gear hangs under the coins, opposite the backpack, and slides in with the bar; the panel
    // comes last on the canvas so that it covers the end and fail panels too.
    SettingsPanelBuilder::Build(top->transform, {-440, -120}, canvas);
    AccessibilityPanelBuilder::MirrorForLeftHand(top->transform, {"SettingsButton", "BackPack"});
    // The shop opens from the gem counter's plus; the tray pauses while it is open.
    MarketIAP* shop = ShopUiBuilder::Build(canvas, nullptr);
    ShopUiBuilder::PlusButton("ShopButton", gems->transform, {150, 0}, shop);
    ShopUiBuilder::PackFlights(*shop, coins, gems);

    manager->duration = 0.6f;
    manager->levelColor = Color::white();
    level.unbluredBG = sharp;
    level.topPanel = top;
    level.bottomPanel = bottom;
    level.fieldController = builder;
    level.failPanel = fail;
    level.endPanel = end;
    level.rewardGrid = rewards;
    level.backpackPlace = landing;
    level.realBackPack = backpack;
    level.backpackSlots = backpackSlots;
    level.backpackShine = shine;
    level.levelCounter = counter;
    level.toCafeButtons = toCafe;
    level.particlesTemplate = coinsFx;
    level.walletGems = endGems;
    level.walletCoins = endCoins;
    if (tutorial) {
        // The script carries on from the last stage: an empty panel stands in for the end panel.
        GameObject::Destroy(end);
        GameObject* none = UiNode("TutorialEnd", canvas, {0, 0}, {10, 10});
        none->SetActive(false);
        level.endPanel = none;
        level.rewardGrid = nullptr;
        level.rewardRows.clear();
        level.backpackPlace = nullptr;
        level.walletGems = nullptr;
        level.walletCoins = nullptr;
    }
    manager->Bind(level);
    Parts parts;
    parts.manager = manager;
    parts.field = fieldObject;
    parts.canvas = &canvas;
    return parts;
}
