/*
 * Assembles the cafe scene in code: world sprites for the room, street and counter, canvases for
 * controls and overlays, and the components that run the day. BuildContent sets the order:
 * managers and art, then the room, stations and client, then the day manager with its controls,
 * and finally the overlay panels, the market and the shop. The small Cafe struct carries the
 * canvas, sprite manager and board between steps, while MergeGameManager collects controls from
 * several builders. Later steps find some earlier objects by name, so a renamed station, screen or
 * wallet pill must be renamed in those lookups as well.
 */
#include "scenes/CafeSceneBuilder.h"

#include <string>
#include <vector>

#include "ads/RewardButton.h"
#include "cafe/CafeRules.h"
#include "cafe/CarsController.h"
#include "cafe/Client.h"
#include "cafe/ClientManager.h"
#include "cafe/CoffeeSpot.h"
#include "cafe/CookingTimer.h"
#include "cafe/DayNews.h"
#include "cafe/DecorManager.h"
#include "cafe/HeartFlowEffect.h"
#include "cafe/MealCostManeger.h"
#include "cafe/MealManager.h"
#include "cafe/MergeGameManager.h"
#include "cafe/MergeGenerator.h"
#include "cafe/MoneyFlowEffect.h"
#include "cafe/PizzaDough.h"
#include "cafe/PizzaMergeGenerator.h"
#include "cafe/PurchaseDemo.h"
#include "cafe/RamenMergeGenerator.h"
#include "cafe/SpriteManager.h"
#include "cafe/StationLevelBadge.h"
#include "cafe/TrashBin.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/tween/Animation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/TapArea.h"
#include "engine/ui/Text.h"
#include "goals/AchievementSystem.h"
#include "scenes/AccessibilityPanelBuilder.h"
#include "scenes/AdsUiBuilder.h"
#include "scenes/CafeDialogUi.h"
#include "scenes/GoalsUiBuilder.h"
#include "scenes/MarketPanelBuilder.h"
#include "scenes/RouletteUiBuilder.h"
#include "scenes/Scenes.h"
#include "scenes/SettingsPanelBuilder.h"
#include "scenes/ShopUiBuilder.h"
#include "scenes/TownsfolkUiBuilder.h"
#include "scenes/TutorUiBuilder.h"
#include "scenes/ui/UiKit.h"
#include "shell/PlayerLevel.h"
#include "shell/PlayerLevelPanel.h"
#include "shell/PrefKeys.h"
#include "shell/SceneLoader.h"
#include "shell/Wallet.h"
#include "shop/IAPOfferManager.h"
#include "shop/MarketIAP.h"
#include "shop/MarketItemType.h"
#include "shop/MarketManager.h"
#include "townsfolk/ClientPacksData.h"
#include "townsfolk/ClientsAffection.h"
#include "townsfolk/ClientsPanel.h"
#include "townsfolk/DialogPlayer.h"

using namespace UiKit;
using namespace Palette;

namespace {
// Sorting orders of the world, back to front.
enum Order {
    // The gaps leave room for offsets. A meal's own pieces run from kMeal - 3 = 17 for the shadow
    // to kMeal + 12 = 32 for the steam, so they stay above a product (at most 11) and below
    // kServed. Keep new offsets inside such a gap.
    kInterior = -100,
    kCars = -90,
    kWindow = -80,
    kDecor = -70,
    kClientPic = -40,
    kCounter = 0,
    kMat = 2,
    kStation = 5,
    kStationIcon = 7,
    kProduct = 9,
    kMeal = 20,
    kServed = 40,
    kFlying = 60
};

TapArea* Tappable(GameObject* g, Vector2 size) {
    auto* tap = g->AddComponent<TapArea>();
    tap->size = size;
    return tap;
}

// A soft bob that reads as breathing.
void Idle(GameObject* g, Vector3 base) {
    auto* anim = g->AddComponent<Animation>();
    // The clip is keyed from `base`, since its scale keys replace the object's scale. It stretches
    // to 1.02 wide and 0.975 high, then returns to the first key, so the loop has no jump.
    anim->AddClip(
        AnimationClip("Idle", 2.4f)
            .Scale({{0, base}, {1.2f, {base.x * 1.02f, base.y * 0.975f, 1}}, {2.4f, base}}, Interpolation::Smooth)
            .Loop());
    anim->playOnStart = "Idle";
}

// Serves both the world and the canvases. `speed` and `size` are in the units of the parent: about
// 1.2 and 0.16 for a meal, but 160 and 40 for a burst on a canvas.
ParticleSystem* Sparkle(Transform& parent, const char* name, Vector3 at, bool ui, int burst, float speed, float size) {
    return Particles(name, &parent, SparkleSettings("Sparkle", burst, speed, size, 0.6f), at, ui ? "UI" : "Default",
                     kFlying);
}

// Handed from step to step while the scene is built. `canvas` must be set before BuildStations,
// which puts timers on it, and `board` before an ingredient station is made, because that copies
// the pointer.
struct Cafe {
    Transform* canvas = nullptr;
    SpriteManager* sm = nullptr;
    GameObject* board = nullptr;
};

// One meal on the counter: plate, picture, four topping slots, steam and a sparkle.
GameObject* MakeMeal(Transform& parent) {
    // Stations hold this function as their `mealTemplate`, so a meal is assembled from scratch
    // instead of copied from a hidden original. The parts are gathered first and bound once at the
    // end.
    GameObject* g = GameObject::Create("Meal", &parent);
    auto* main = g->AddComponent<SpriteRenderer>();
    main->sortingOrder = kMeal;
    // The hit area is given by hand because the main renderer has no picture yet.
    Tappable(g, {0.78f, 0.7f});
    MealManager::Parts parts;
    parts.mainSprite = main;
    // Two orders below the main picture, and the shadow one lower still, so the meal covers its
    // plate and the plate covers the shadow.
    SpriteRenderer* plate = WorldSprite("Plate", &g->transform, "Plate", {0, -0.16f, 0}, kMeal - 2, 0.9f);
    plate->gameObject.SetActive(false);
    parts.plate = plate;
    SpriteRenderer* shadow = WorldSprite("Shadow", &g->transform, "TileShadow", {0.02f, -0.12f, 0}, kMeal - 3, 0.55f);
    shadow->color = Color(1, 1, 1, 0.45f);
    parts.shadow = &shadow->gameObject;
    const Vector3 places[] = {{-0.17f, 0.1f, 0}, {0.17f, 0.1f, 0}, {0, 0.22f, 0}, {0, -0.04f, 0}};
    // The slots are stored in the order of `places`: left, right, top, bottom. They start without
    // a picture and switched off, so a plain meal shows none of them.
    for (int i = 0; i < 4; ++i) {
        SpriteRenderer* slot = WorldSprite("Topping", &g->transform, "", places[i], kMeal + 1);
        slot->sprite = nullptr;
        slot->gameObject.SetActive(false);
        parts.spritsIng.push_back(slot);
    }
    GameObject* steam = GameObject::Create("Steam", &g->transform);
    steam->transform.localPosition = {0, 0.42f, 0};
    // The clip below finds this child by the name "Puff", so the two names must stay the same.
    WorldSprite("Puff", &steam->transform, "Steam", {0, 0, 0}, kMeal + 12)->color = Color(1, 1, 1, 0.7f);
    auto* fog = steam->AddComponent<Animation>();
    // The puff rises 0.23 units in 1.6 s. Its alpha is 0 at both ends, which hides the jump back
    // down when the loop starts again.
    fog->AddClip(AnimationClip("Fog", 1.6f)
                     .On("Puff")
                     .Position({{0, {0, -0.05f, 0}}, {1.6f, {0, 0.18f, 0}}})
                     .Alpha({{0, 0}, {0.5f, 0.75f}, {1.6f, 0}})
                     .Loop());
    steam->SetActive(false);
    Sparkle(g->transform, "Sparkle", {0, 0.1f, 0}, false, 8, 1.2f, 0.16f)->gameObject.SetActive(false);
    g->AddComponent<MealManager>()->Bind(parts);
    return g;
}

GameObject* MakeDough(Transform& parent) {
    GameObject* g = GameObject::Create("Dough", &parent);
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->sortingOrder = kMeal;
    sr->sprite = SpriteOrNull("DoughBall");
    // The same hit size as a meal, so a ball of dough on the board is as easy to tap as the pizza
    // it turns into.
    Tappable(g, {0.78f, 0.7f});
    ParticleSystem* flour = Sparkle(g->transform, "Flour", {0, 0, 0}, false, 10, 1.0f, 0.18f);
    flour->sprite = SpriteOrNull("FlourPuff");
    auto* dough = g->AddComponent<PizzaDough>();
    dough->image = sr;
    dough->particles = flour;
    // The list runs from the rolled base back to the ball, so the picture the dough starts with is
    // the last entry, not the first.
    dough->rollingStepImages = {SpriteOrNull("DoughBase"), SpriteOrNull("DoughHalf"), SpriteOrNull("DoughBall")};
    // The dough gets the meal builder itself, so it can make a complete meal with plate, slots and
    // steam when it needs one.
    dough->pizzaMeal = &MakeMeal;
    return g;
}

CookingTimer* MakeTimer(Transform& canvas, Vector2 at) {
    GameObject* g = UiNode("Timer", canvas, at, {84, 84});
    Picture(g, "ClockFace", kCream);
    GameObject* fillObject = UiNode("Fill", g->transform, {0, 0}, {64, 64});
    Image* fill = FillPicture(fillObject, "DialFill", kMint, Image::FillMethod::Radial360, 0);
    fill->fillOrigin = 2;
    fill->color = Color(0.42f, 0.8f, 0.37f, 0.9f);
    auto* timer = g->AddComponent<CookingTimer>();
    timer->fill = fill;
    // Hidden by a zero scale rather than by switching it off, so the object and its CookingTimer
    // stay active.
    g->transform.localScale = {0, 0, 1};
    return timer;
}

// Where a machine's finished product waits, in the machine's units: on top of it.
const Vector3 kReadyAt = {0.1f, 0.56f, 0};

// A machine on the counter: its body, an icon of what it makes, and the finished product.
MergeGenerator* MakeStation(Cafe& cafe, const char* name, Vector3 at, const char* body, Color tint, float scale,
                            const char* icon, const char* product, MergeGenerator* station) {
    // Expects a station from NewStation: its SpriteRenderer and TapArea are fetched below without
    // a check.
    GameObject* g = &station->gameObject;
    g->name = name;
    g->transform.SetPosition(at);
    // The finished product stands up out of its machine on a pulsing glow until it is taken:
    // idle shows the bare machine, working its timer, ready this.
    GameObject* productObject = GameObject::Create("Product", &g->transform);
    // The position is in the machine's own units and shrinks with it. At a scale of 0.8 the offset
    // (0.1, 0.56) becomes (0.08, 0.448) in the world.
    productObject->transform.localPosition = kReadyAt;
    auto* productSprite = productObject->AddComponent<SpriteRenderer>();
    productSprite->sprite = SpriteOrNull(product);
    productSprite->sortingOrder = kProduct;
    productObject->transform.localScale = {0.8f, 0.8f, 1};
    // The glow is a child of the product, so it appears and goes with it and needs no switching of
    // its own. It breathes between 0.8 and 0.95 of the product's scale.
    SpriteRenderer* glow = WorldSprite("ReadyGlow", &productObject->transform, "Glow", {0, 0, 0}, kProduct - 1, 0.8f);
    glow->color = Color(1, 0.9f, 0.45f, 1);
    Tween::Scale(glow->transform, {0.95f, 0.95f, 1}, 0.6f).Breathe();
    productObject->SetActive(false);
    SpriteRenderer* bodySprite = g->GetComponent<SpriteRenderer>();
    bodySprite->sprite = SpriteOrNull(body);
    bodySprite->color = tint;
    bodySprite->sortingOrder = kStation;
    g->transform.localScale = {scale, scale, 1};
    // The name "Icon" matters: StationLook and the ramen set-up search for it. Machines that pass
    // null have no such child, and both searches allow for that.
    if (icon) WorldSprite("Icon", &g->transform, icon, {-0.33f, 0.34f, 0}, kStationIcon, 0.42f);
    auto* tap = g->GetComponent<TapArea>();
    // Comes after the body picture has been assigned, because the tap area takes its size from the
    // sprite.
    tap->FitToSprite();
    Vector3 p = at;
    // World units times pixelsPerUnit give canvas pixels from the centre, which puts the timer 62
    // px right of and 58 px above the machine. It is a canvas object, so the machine's scale does
    // not touch it. The ramen and tea set-up use `fakeMeal` only after this Bind.
    station->Bind({productObject,
                   MakeTimer(*cafe.canvas, {p.x * Screen::pixelsPerUnit + 62.f, p.y * Screen::pixelsPerUnit + 58.f})});
    // The stretch multiplies the present scale, so machines of different sizes move alike. One at
    // 0.8 goes to 0.832 wide and 0.768 high; a fixed target would make it jump to another size.
    station->workTween = [](Transform& t) {
        Vector3 s = t.localScale;
        return Tween::Scale(t, {s.x * 1.04f, s.y * 0.96f, 1}, 0.35f).Breathe();
    };
    return station;
}

template <class T = MergeGenerator>
T* NewStation(const char* name) {
    // Adds the renderer and tap area before the generator, so both are on the object when the
    // generator arrives. The type parameter lets the ramen pot and the pizza oven use their own
    // generator classes.
    GameObject* g = GameObject::Create(name);
    g->AddComponent<SpriteRenderer>();
    g->AddComponent<TapArea>();
    return g->AddComponent<T>();
}

GameObject* Mat(const char* name, Vector3 at, float scale = 1, const char* sprite = "Mat") {
    SpriteRenderer* sr = WorldSprite(name, nullptr, sprite, at, kMat, scale);
    return &sr->gameObject;
}

// The cover of a machine not bought yet: a dashed spot on the counter with a lock.
GameObject* LockedSpot(const char* name, Vector3 at, float scale = 0.9f) {
    // The cover is a separate object with no parent, so it can show while its machine is switched
    // off, and the other way round.
    SpriteRenderer* spot = WorldSprite(name, nullptr, "LockedSpot", at, kMat, scale);
    WorldSprite("Lock", &spot->transform, "Lock", {0, 0, 0}, kStationIcon + 1, 0.7f);
    return &spot->gameObject;
}

// An ingredient station: its ingredient on a round mat, acting on the board.
void IngredientStation(Cafe& cafe, int ingId, const std::string& name, Vector3 at, bool owned) {
    GameObject* g = GameObject::Create(name);
    g->transform.SetPosition(at);
    auto* mat = g->AddComponent<SpriteRenderer>();
    mat->sprite = SpriteOrNull("Mat");
    mat->sortingOrder = kMat;
    // The picture's name is "Station" plus the station's own name, so "Honey" uses "StationHoney".
    // Renaming an ingredient station therefore needs a sprite of the new name.
    WorldSprite("Ingredient", &g->transform, "Station" + name, {0, 0.02f, 0}, kStationIcon);
    auto* tap = g->AddComponent<TapArea>();
    tap->size = {0.72f, 0.72f};
    auto* station = g->AddComponent<MergeGenerator>();
    // Not a main station: it adds a topping to what lies on the board instead of starting a meal.
    // The board must already exist, as its pointer is stored here.
    station->isMain = false;
    station->ingId = ingId;
    station->isDefault = owned;
    station->workSpace = {cafe.board};
    // Unlike a machine's cover, this lock is a child of the station, so it sits on the ingredient
    // and moves with it.
    SpriteRenderer* lock = WorldSprite("Lock", &g->transform, "Lock", {0.2f, -0.2f, 0}, kStationIcon + 1, 0.8f);
    station->placeLocker = &lock->gameObject;
}

void BuildSpriteManager(Cafe& cafe, GameObject* host) {
    SpriteManager* sm = host->AddComponent<SpriteManager>();
    cafe.sm = sm;
    const int meals[] = {MealManager::Waffle, MealManager::Coffee, MealManager::ChocoWaffle, MealManager::Pizza,
                         MealManager::Soda,   MealManager::Ramen,  MealManager::Tea};
    const auto& mealSet = Sprites::GetSet("CafeMeals");
    // Sprites and meal ids are matched by position, so the order of `meals` must follow the order
    // of the CafeMeals set. The loop stops at the shorter of the two: with five sprites, only the
    // first five ids get an entry.
    for (size_t i = 0; i < mealSet.size() && i < 7; ++i) sm->mealSprites.emplace_back(mealSet[i], true, meals[i]);
    for (const Sprite* s : Sprites::GetSet("CafeIngredients")) {
        // Both ingredient lists are filled in the same pass, so one index means the same
        // ingredient in each.
        sm->ingredientSprites.emplace_back(s, true, 0);
        sm->ingredientFloatSprites.push_back(s);
    }
    for (const Sprite* s : Sprites::GetSet("CafeExtraIngredients")) sm->extraIngredientSprites.emplace_back(s, true, 0);
    sm->clientsSprites = Sprites::GetSet("Clients/ClientAtlas");
    sm->clientsMoodSprites = Sprites::GetSet("CafeMoods");
    sm->carSprites = Sprites::GetSet("CafeCars");
    // Coin is 0 and gem is 1. BuildContent passes this same list on to the market.
    sm->currencySprites = {SpriteOrNull("Coin"), SpriteOrNull("Gem")};
    sm->itemBonusSprites = Sprites::GetSet("MarketBonusIcons");
    sm->plate = SpriteOrNull("Plate");
    sm->bowl = SpriteOrNull("BowlBase");
}

using SubItemTypes = MarketItemType::SubItemTypes;

// A decor slot of the room: the market item in use for `type` dresses its picture.
DecorManager* DecorSlot(const char* name, SubItemTypes type, Transform* parent, const std::string& sprite, Vector3 at,
                        int order, float scale, bool silent = false) {
    // A slot with one picture and neither of the two extra parts that the jukebox has. The
    // caller's scale and position belong to the slot, and the component sits on the picture's own
    // object.
    SpriteRenderer* sr = WorldSprite(name, parent, sprite, at, order, scale);
    auto* slot = sr->gameObject.AddComponent<DecorManager>();
    slot->decorType = type;
    slot->Bind({{sr}, nullptr, nullptr});
    slot->silentUpgrade = silent;
    return slot;
}

// The room and every decor slot of it, in the order the first-purchase demonstration celebrates them.
std::vector<DecorManager*> BuildRoom(Transform* decorParent) {
    std::vector<DecorManager*> slots;
    WorldSprite("CafeInterior", nullptr, "CafeInterior", WorldPoint(540, 960), kInterior);
    // Drawn above the cars and below the decor, while the interior lies behind both. Cars
    // therefore pass between the two pictures and appear to drive outside the window.
    WorldSprite("CafeWindowFront", nullptr, "CafeWindowFront", WorldPoint(540, 480), kWindow);
    slots.push_back(DecorSlot("Counter", SubItemTypes::Tables, nullptr, "Counter", WorldPoint(540, 1590), kCounter, 1));
    // Two lamps, one slot: the right one follows the left without a second celebration.
    slots.push_back(
        DecorSlot("LampLeft", SubItemTypes::Lights, nullptr, "PendantLamp", WorldPoint(300, 0), kDecor, 0.8f));
    slots.push_back(
        DecorSlot("LampRight", SubItemTypes::Lights, nullptr, "PendantLamp", WorldPoint(780, 0), kDecor, 0.8f, true));
    WorldSprite("ShelfLeft", nullptr, "BackShelf", WorldPoint(172, 1228), kDecor + 2, 0.66f);
    WorldSprite("ShelfRight", nullptr, "BackShelf", WorldPoint(908, 1228), kDecor + 2, 0.66f);
    // On the windowsill, left to right.
    slots.push_back(DecorSlot("PlantPot", SubItemTypes::PlantPot, decorParent, "PlantPotSprite", WorldPoint(224, 842),
                              kWindow + 2, 0.8f));
    slots.push_back(DecorSlot("Sweets", SubItemTypes::SweetsBox, decorParent, "SweetsJar", WorldPoint(318, 846),
                              kWindow + 2, 0.8f));
    // The cup, tea cup and soda cup in use stand on the sill once they are new.
    const struct {
        const char* name;
        SubItemTypes type;
        const char* sprite;
        float x;
    } cups[] = {{"Cups", SubItemTypes::Cups, "CupCoffeeBase", 398},
                {"TeaCups", SubItemTypes::TeaCups, "CupTeaBase", 466},
                {"SodaCups", SubItemTypes::SodaCups, "MealSoda", 534}};
    // The three cups stand 68 px apart, at x 398, 466 and 534, and share one height, order and
    // scale.
    for (const auto& c : cups)
        slots.push_back(DecorSlot(c.name, c.type, decorParent, c.sprite, WorldPoint(c.x, 838), kWindow + 2, 0.46f));
    slots.push_back(
        DecorSlot("Plate", SubItemTypes::Plate, decorParent, "Plate", WorldPoint(612, 852), kWindow + 2, 0.42f));
    slots.push_back(DecorSlot("RamenBowl", SubItemTypes::RamenBowl, decorParent, "BowlBase", WorldPoint(690, 842),
                              kWindow + 2, 0.5f));
    slots.push_back(
        DecorSlot("CatBed", SubItemTypes::CatBed, decorParent, "", WorldPoint(850, 866), kWindow + 2, 0.9f));
    // No pet until one is bought.
    slots.push_back(DecorSlot("Cat", SubItemTypes::Cat, decorParent, "", WorldPoint(850, 846), kWindow + 3, 0.7f));
    // On the walls beside the window: the music corner and a picture.
    GameObject* music = GameObject::Create("Jukebox", decorParent);
    // The corner has a parent object so that the player and its notes are placed together and the
    // slot sits on neither of them.
    music->transform.SetPosition(WorldPoint(46, 700));
    SpriteRenderer* player = WorldSprite("Player", &music->transform, "", {0, 0, 0}, kWindow + 2, 0.62f);
    SpriteRenderer* notes = WorldSprite("Notes", &music->transform, "MusicNotes", {0.12f, 0.42f, 0}, kWindow + 3, 0.8f);
    notes->gameObject.SetActive(false);
    Tween::LocalMove(notes->transform, {0.12f, 0.52f, 0}, 1.2f).Breathe();
    auto* jukebox = music->AddComponent<DecorManager>();
    jukebox->decorType = SubItemTypes::Jukebox;
    // The notes are bound as a part of their own, apart from the picture the slot dresses, so they
    // can be shown or hidden separately. They start switched off.
    jukebox->Bind({{player}, &notes->gameObject, &player->gameObject});
    slots.push_back(jukebox);
    slots.push_back(DecorSlot("OnWallDecor", SubItemTypes::OnWallDecor, decorParent, "", WorldPoint(1034, 640),
                              kWindow + 2, 0.62f));
    // The order of this list is kept: BuildContent adds the station looks behind it and passes the
    // whole to the purchase demonstration.
    return slots;
}

// A station's look: its body (and the icon of what it makes) dressed by the item in use for `type`.
DecorManager* StationLook(MergeGenerator* station, SubItemTypes type) {
    // The slot sits on a child of the machine, but the sprites it dresses are the machine's own
    // body and icon. The empty centre object marks the middle of the station.
    GameObject* look = GameObject::Create("Look", &station->transform);
    DecorManager::Parts parts;
    parts.centre = GameObject::Create("Centre", &look->transform);
    auto* slot = look->AddComponent<DecorManager>();
    slot->decorType = type;
    parts.sprites = {station->gameObject.GetComponent<SpriteRenderer>()};
    // The icon is optional. The Pizza Oven and the Tea Pot are built without one, so for them only
    // the body is dressed.
    if (Transform* icon = station->transform.Find("Icon"))
        parts.sprites.push_back(icon->gameObject.GetComponent<SpriteRenderer>());
    slot->Bind(parts);
    return slot;
}

// A machine's level, by its lower right corner once it has been upgraded.
void LevelBadge(Transform& canvas, MergeGenerator& station) {
    // Read once, so the station must already stand in its final place. The badge is on the canvas,
    // where the machine's scale cannot shrink it.
    const Vector3 p = station.transform.position();
    GameObject* g = UiNode("LevelBadge", canvas,
                           {p.x * Screen::pixelsPerUnit + 58.f, p.y * Screen::pixelsPerUnit - 56.f}, {96, 52});
    Picture(g, "HudPill", kCocoa);
    Picture(UiNode("Star", g->transform, {-24, 2}, {50, 50}), "Star");
    Text* label = Outline(Label(UiNode("Level", g->transform, {20, 2}, {44, 44}), "1", 34, Color::white()), kCocoa);
    auto* badge = station.gameObject.AddComponent<StationLevelBadge>();
    // The object's name doubles as the item name, so renaming a station also changes which item
    // its badge looks up.
    badge->itemName = station.gameObject.name;
    badge->badge = g;
    badge->label = label;
    g->SetActive(false);
}

CarsController* BuildStreet() {
    GameObject* street = GameObject::Create("Street");
    auto* cars = street->AddComponent<CarsController>();
    // The far lane's car is drawn at 130 / 150, about 0.87 of full size, and one order behind the
    // near lane, so it looks further away and passes behind.
    SpriteRenderer* far = WorldSprite("CarLane0", &street->transform, "CarRed", WorldPoint(1230, 687), kCars,
                                      130.f / 150.f);
    SpriteRenderer* near = WorldSprite("CarLane1", &street->transform, "CarBlue", WorldPoint(-150, 762), kCars + 1);
    near->flipX = true;  // the near lane drives to the right; the glyphs face left
    far->gameObject.SetActive(false);
    near->gameObject.SetActive(false);
    cars->cars = {far, near};
    // Matches `cars` by index: the far lane first, then the near one. Swapping one list without
    // the other would send a car along the wrong lane.
    cars->tweens = {[](SpriteRenderer& car) {
                        // Each run first puts the car back at its start, because the last run left
                        // it at the far side. Both ends lie 150 px outside the 1080-wide screen.
                        // The far car covers 1380 px in 7 s, about 197 px/s, and the near one
                        // about 230 px/s.
                        car.transform.localPosition = WorldPoint(1230, 687);
                        return Tween::LocalMove(car.transform, WorldPoint(-150, 687), 7.f).SetEase(Ease::Linear);
                    },
                    [](SpriteRenderer& car) {
                        car.transform.localPosition = WorldPoint(-150, 762);
                        return Tween::LocalMove(car.transform, WorldPoint(1230, 762), 6.f).SetEase(Ease::Linear);
                    }};
    return cars;
}

// Builds the two money counters and returns the holder, whose children "Coins" and "Gems" are
// looked up later for the shop's pack flights.
GameObject* BuildWallet(Transform& canvas) {
    GameObject* wallet = UiNode("Wallet", canvas, CanvasPoint(800, 80), {520, 100});
    const char* icons[] = {"Coin", "Gem"};
    // Each icon stands out past its pill's left end: the gap leaves the gem clear of the coin pill.
    const float xs[] = {-150, 140};
    std::vector<Text*> texts;
    // With a width of 240, the coin pill spans -270 to -30 and the gem pill 20 to 260, which
    // leaves 50 px for the gem icon that stands out to the left.
    for (int i = 0; i < 2; ++i)
        texts.push_back(Chip(i == 0 ? "Coins" : "Gems", wallet->transform, {xs[i], 0}, {240, 84}, icons[i], "0"));
    auto* w = wallet->AddComponent<Wallet>();
    Wallet::Parts parts;
    parts.CoinsPan = texts[0];
    parts.GemsPan = texts[1];
    // The counters are reached as the parents of their texts, which relies on Chip putting the
    // text directly under the pill.
    parts.coinsCounter = &texts[0]->transform.parent()->gameObject;
    parts.gemsCounter = &texts[1]->transform.parent()->gameObject;
    w->Bind(parts);
    return wallet;
}

// The day's accounts: sales, tips, rent and income, and the way on to the next scene.
void BuildAccounts(Transform& canvas, MergeGameManager* day) {
    Modal accounts = MakeModal("LevelFinishPanel", canvas, {0, 40}, {860, 1000}, "Day's accounts");
    GameObject* panel = accounts.root;
    GameObject* card = accounts.card;
    Outline(accounts.title, kCoralDeep);
    Picture(UiNode("Coins", card->transform, {0, 330}, {180, 180}), "CoinStack");
    struct Line {
        const char* name;
        const char* caption;
        float y;
        Color color;
    };
    // The order of this table is the order of `values`, which is read by number at the end of the
    // function. A new line in the middle would shift the sums into the wrong fields.
    const Line lines[] = {{"Sales", "Sales", 170, kCocoa},
                          {"Tips", "Tips", 70, kCocoa},
                          {"Rent", "Rent", -30, kCoralDeep},
                          {"Income", "Income", -170, kLeafDark}};
    std::vector<Text*> values;
    for (const Line& l : lines) {
        GameObject* row = UiNode(l.name, card->transform, {0, l.y}, {700, 90});
        // Only the result gets a tinted strip behind it, which sets it apart from the three sums
        // above.
        if (std::string(l.name) == "Income") {
            Picture(row, "WhitePixel", kMint)->color = kMint.WithAlpha(0.35f);
        }
        Text* caption = Label(UiNode("Caption", row->transform, {-160, 0}, {360, 80}), l.caption, 50, kCocoa,
                              Font::Body);
        caption->alignment = TextAnchor::MiddleLeft;
        Text* value = Label(UiNode("Value", row->transform, {190, 0}, {300, 80}), "0$", 56, l.color);
        value->alignment = TextAnchor::MiddleRight;
        values.push_back(value);
    }
    GameObject* rule = UiNode("Rule", card->transform, {0, -100}, {680, 6});
    Picture(rule, "WhitePixel", kCaramel)->color = kCaramel.WithAlpha(0.6f);
    // The offer to triple the income and the way on share a row; without the offer, Continue is centred.
    GameObject* buttons = UiNode("Buttons", card->transform, {0, -370}, {800, 150});
    // The layout places the buttons, so both are created at (0, 0). Together they fill the row
    // exactly: 410 + 30 + 360 = 800.
    auto* row = buttons->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 30;
    row->childAlignment = TextAnchor::MiddleCenter;
    RewardButton* triple = AdsUiBuilder::RewardButtonView("TripleIncomeButton", buttons->transform, {0, 0}, {410, 150},
                                                          RewardedVideoAdType::CoinsMult,
                                                          {"Triple it!", "Loading\xE2\x80\xA6", "Tripled!"}, 50);
    triple->adAction.AddListener([day] { day->AddAdIncomeBonus(); }, day, day);
    // The day manager gets the whole object rather than the component, so the offer can be taken
    // out of the row and the layout closes the gap.
    day->tripleIncomeButton = &triple->gameObject;
    Button* next = PillButton("ContinueButton", buttons->transform, {0, 0}, {360, 150}, Pill::Green, "Continue", 56);
    next->onClick.AddListener(
        [day] {
            // The day is closed before the transition begins, so its work is done while this scene
            // still stands. Without a loader no transition starts.
            day->OnLoadNextDay();
            if (SceneLoader* loader = SceneLoader::Ensure()) loader->TransitionIn(SceneId::TileMatch);
        },
        day, day);
    day->salesText = values[0];
    day->tipsText = values[1];
    day->rentText = values[2];
    day->incomeText = values[3];
    day->levelFinishPanel = panel;
    day->levelFinishButton = next;
    // Hidden only after the texts and buttons have been handed over; the panel waits for the end
    // of the day.
    panel->SetActive(false);
}

// The morning screen's places, in its own units (centre origin, 1080 x 1920): the start card under
// the greeting, then three rows of controls with room around each (the achievements button carries a
// count badge at its top right; the casket's dots hang under it).
namespace Morning {
// y counts upward from the middle of the screen, so the rows below the card are negative.
constexpr float kSunY = 520, kGreetingY = 290, kSubtitleY = 180;
constexpr Vector2 kFrame = {0, -150};
// The start card ends at -150 - 210 = -360, and a 150 px button in row one reaches up to -395,
// which leaves 35 px between them. In the same row the 420 px market button ends at x 210 and the
// townsfolk button starts at 295.
constexpr float kRow1 = -470, kRow2 = -670, kRow3 = -850, kSide = 370;
constexpr Vector2 kAchievements = {-kSide, kRow1}, kMarket = {0, kRow1}, kClients = {kSide, kRow1};
constexpr Vector2 kCasket = {-kSide, kRow2 + 10}, kHeartsGain = {0, kRow2}, kShop = {kSide, kRow2};
constexpr Vector2 kMap = {0, kRow3};
}  // namespace Morning

void BuildMorning(Transform& canvas, MergeGameManager* day) {
    // BuildContent finds this screen by name, and also the path "MorningScreen/StartFrame/News"
    // below it, so the names on that path must stay as they are.
    GameObject* screen = UiNode("MorningScreen", canvas, {0, 0}, {1080, 1920});
    screen->AddComponent<CanvasGroup>();
    // The sheet covers the full canvas and catches taps, so the counter behind it cannot be used
    // before the day opens.
    Picture(screen, "WhitePixel", kCream, Taps::Catch)->color = Color(1.0f, 0.93f, 0.82f, 0.82f);
    GameObject* glow = UiNode("Glow", screen->transform, {0, Morning::kSunY}, {640, 640});
    Picture(glow, "Glow");
    // The hour is read once, while the scene is built; the greeting does not change if the screen
    // stays open past noon.
    const Greeting greeting = GreetingFor(Clock::Now().Hour());
    Image* sun = Picture(UiNode("Sun", screen->transform, {0, Morning::kSunY}, {260, 260}), greeting.picture);
    Tween::Rotate(sun->transform, {0, 0, 10}, 2.2f).Breathe();
    Outline(Label(UiNode("Greeting", screen->transform, {0, Morning::kGreetingY}, {900, 130}), greeting.title, 96,
                  kCocoa),
            Color::white(), 6);
    Label(UiNode("Subtitle", screen->transform, {0, Morning::kSubtitleY}, {900, 70}), greeting.subtitle, 44, kCaramel,
          Font::Body);
    GameObject* frame = Card("StartFrame", screen->transform, Morning::kFrame, {700, 420});
    Text* dayText = Label(UiNode("DayNumber", frame->transform, {0, 140}, {600, 90}), "", 64, kCocoa);
    dayText->text = "Day " + std::to_string(PrefStore::GetInt(PrefKeys::Day, 0));
    // What is new today, filled in once the market is there.
    Label(UiNode("News", frame->transform, {0, 58}, {640, 76}), "", 34, kLeafDark, Font::Body);
    Button* start = PillButton("StartButton", frame->transform, {0, -88}, {460, 160}, Pill::Green, "Open up!", 58);
    Tween::Scale(start->transform, {1.05f, 1.05f, 1}, 0.8f).Breathe();
    // The doubled-hearts button of this screen comes with its ad offer.
    day->levelStartButton = start;
    day->clientsButton = RoundButton("ClientsButton", screen->transform, Morning::kClients, 150, "Heart");
    // The counter's market button has the same object name on another canvas, so tell the two
    // apart by pointer, not by a search for the name.
    day->morningMarketButton = PillButton("MarketButton", screen->transform, Morning::kMarket, {420, 140}, Pill::Orange,
                                          "Market", 54, "MarketCart");
}

// Shares its name with a function in the ads builder; both are in unnamed namespaces, so they do
// not clash.
GameObject* BuildBanner(Transform& canvas) {
    GameObject* banner = UiNode("DayBanner", canvas, {0, 260}, {700, 170});
    Picture(banner, "PanelHeader", kCoral);
    Outline(Label(UiNode("Label", banner->transform, {0, 10}, {620, 120}), "Day", 84, Color::white()), kCoralDeep, 5);
    banner->AddComponent<CanvasGroup>();
    auto* anim = banner->AddComponent<Animation>();
    // The banner pops to 1.1, settles at 1 by 0.5 s, holds until 1.9 s and has faded by 2.4 s. The
    // Active track then switches it off, so no other code has to hide it.
    anim->AddClip(AnimationClip("Show", 2.4f)
                      .Scale({{0, {0.2f, 0.2f, 1}}, {0.35f, {1.1f, 1.1f, 1}}, {0.5f, {1, 1, 1}}, {2.4f, {1, 1, 1}}})
                      .Alpha({{0, 0}, {0.25f, 1}, {1.9f, 1}, {2.4f, 0}})
                      .Active({{0, true}, {2.4f, false}}));
    anim->playOnStart = "Show";
    banner->SetActive(false);
    return banner;
}

void BuildHud(Transform& canvas, MergeGameManager* day) {
    GameObject* dial = UiNode("SunDial", canvas, CanvasPoint(120, 120), {190, 190});
    Picture(dial, "Sundial");
    Image* fill = FillPicture(UiNode("SunTimer", dial->transform, {0, -2}, {190, 190}), "DialFill", kCream,
                              Image::FillMethod::Radial360);
    // The same origin as the cooking timers, so the sun dial and the timers fill from the same
    // point.
    fill->fillOrigin = 2;
    fill->color = Color(1, 0.97f, 0.85f, 0.75f);
    GameObject* clock = UiNode("Clock", canvas, CanvasPoint(330, 90), {250, 84});
    Picture(clock, "HudPill", kCream);
    Text* time = Outline(Label(UiNode("Time", clock->transform, {10, 2}, {220, 60}), "9 : 00 am", 40, Color::white()),
                         kCocoa);
    // The dial and the clock are two views of the same day time, and the day manager drives both;
    // the text set above only stands in until then.
    day->sunTimer = fill;
    day->dayClock = time;
}

// The player level between the two lamps: a star with the level and a bar of the points toward the
// next one; the level-up star pops over the counter.
PlayerLevelPanel* BuildLevelPanel(Transform& canvas) {
    GameObject* g = UiNode("PlayerLevelPanel", canvas, CanvasPoint(540, 188), {320, 96});
    Image* fill = ProgressBar("Bar", g->transform, {30, 0}, {250, 44}, kMint, 0);
    GameObject* starObject = UiNode("Star", g->transform, {-115, 0}, {96, 96});
    Image* star = Picture(starObject, "Star");
    Text* level = Outline(Label(UiNode("Level", starObject->transform, {0, -4}, {60, 44}), "1", 36, Color::white()),
                          kCocoa);

    // The pop-up hangs on the canvas instead of on the level panel, so it can be large and in the
    // middle while the small bar stays at the top.
    GameObject* pop = UiNode("LevelUp", canvas, CanvasPoint(540, 1150), {520, 520});
    // Lets the clip's alpha fade the glow, star and texts together.
    pop->AddComponent<CanvasGroup>();
    Picture(UiNode("Glow", pop->transform, {0, 20}, {520, 520}), "Glow");
    GameObject* bigStar = UiNode("BigStar", pop->transform, {0, 20}, {300, 300});
    Picture(bigStar, "Star");
    Text* animLevel = Outline(Label(UiNode("Level", bigStar->transform, {0, -12}, {170, 130}), "1", 110,
                                    Color::white()),
                              kCocoa, 6);
    Outline(Label(UiNode("Caption", pop->transform, {0, -200}, {520, 110}), "Level up!", 84, Color::white()),
            kCoralDeep, 6);
    auto* anim = pop->AddComponent<Animation>();
    // Pops in, settles, bumps again when the number turns over at 1 s, and fades as the HUD star takes it.
    anim->AddClip(AnimationClip("LevelUp", 2.6f)
                      .Scale({{0, {0.2f, 0.2f, 1}}, {0.3f, {1.15f, 1.15f, 1}}, {0.45f, {1, 1, 1}}, {2.6f, {1, 1, 1}}})
                      .Alpha({{0, 0}, {0.2f, 1}, {2.1f, 1}, {2.6f, 0}})
                      .Active({{0, true}, {2.6f, false}})
                      .On("BigStar/Level")
                      .Scale({{0, {1, 1, 1}}, {1.0f, {1, 1, 1}}, {1.12f, {1.35f, 1.35f, 1}}, {1.3f, {1, 1, 1}}}));
    // Starts hidden. The clip's Active track shows it at 0 and hides it again at 2.6 s. Its second
    // part reaches the number by the path "BigStar/Level", so those two names are fixed.
    pop->SetActive(false);

    // The component is on the bar's object, which stays active, and not on the pop-up, which is
    // off between level-ups.
    auto* panel = g->AddComponent<PlayerLevelPanel>();
    panel->animator = anim;
    panel->fill = fill;
    panel->star = star;
    panel->level = level;
    // There are two level texts: `level` in the small star and `animLevel` in the large one, so
    // the large number can turn over before the small one follows.
    panel->animLevel = animLevel;
    return panel;
}

Button* BuildTownsfolkButton(Transform& canvas) {
    // BuildHearts looks for a child named "Heart" on this button without a check, so the button
    // has to keep one.
    return RoundButton("ClientsButtonMain", canvas, CanvasPoint(90, 300), 130, "Heart", "Heart");
}

// One meal of an order in its own 88 px slot; its toppings sit on a ring inside the slot so that
// three meals fill the bubble's content area without touching.
constexpr float kOrderSlot = 88;
// Three slots with two gaps take 3 * 88 + 2 * 4 = 272 px, which fits the 280 px row of the bubble.
constexpr float kOrderSpacing = 4;

// Used in two ways: called once for the client's hidden template, and handed over as a function so
// that further icons can be made with their own list of ingredient pictures.
Client::OrderIconParts IconPrefab(Transform& row) {
    Client::OrderIconParts parts;
    GameObject* icon = GameObject::Create("Order", &row);
    icon->transform.size = {kOrderSlot, kOrderSlot};
    // Untinted: the order shows the very picture of the meal that serves it.
    Picture(icon, "", Color::white());
    parts.icon = icon;
    const int n = static_cast<int>(Sprites::GetSet("CafeIngredients").size());
    // The radius is 44 - 17 = 27. A 34 px topping at that distance reaches 27 + 17 = 44, exactly
    // the edge of the slot, so toppings of neighbouring meals cannot touch.
    constexpr float r = kOrderSlot / 2 - 17;
    const Vector2 around[] = {{-r, -r}, {0, -r}, {r, -r}, {-r, 0}, {r, 0}, {-r, r}, {0, r}, {r, r}};
    for (int g = 0; g < n; ++g) {
        // One picture per sprite of the ingredient set, in the set's order, so an ingredient's
        // index picks its picture. There are eight places; a ninth ingredient would share the
        // first.
        GameObject* ing = UiNode("Ingredient", icon->transform, around[g % 8], {34, 34});
        parts.ingredients.push_back(Picture(ing, "", Color::white()));
        ing->SetActive(false);
    }
    return parts;
}

// `makeClient` adds the client component to the finished spot and must return it, as the result is
// used without a check. This lets a caller put in its own kind of client while the picture, bubble
// and mood bar stay the same.
Client* BuildClient(Cafe& cafe, Transform& canvas, const std::function<Client*(GameObject&)>& makeClient) {
    GameObject* spot = GameObject::Create("Client");
    spot->transform.SetPosition(WorldPoint(540, 1080));
    SpriteRenderer* pic = WorldSprite("ClientImage", &spot->transform, "ClientAtlas_0", {0, 0, 0}, kClientPic);
    // The breathing is on the picture's object, so it does not scale the spot or other things
    // placed there.
    Idle(&pic->gameObject, {1, 1, 1});
    Client* client = makeClient(*spot);
    Client::Parts parts;
    parts.clientImage = pic;

    GameObject* bubble = UiNode("OrderBubble", canvas, CanvasPoint(820, 860), {360, 300});
    Picture(bubble, "OrderBubble", kCream);
    // The content area of the bubble: x 40-320, y 40-200 of its 360x300.
    GameObject* row = UiNode("Icons", bubble->transform, {0, 30}, {280, 160});
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->childAlignment = TextAnchor::MiddleCenter;
    layout->spacing = kOrderSpacing;
    // Only the icon of this first set is kept, as a switched-off template inside the row; its list
    // of ingredient pictures is dropped.
    GameObject* templateIcon = IconPrefab(row->transform).icon;
    templateIcon->SetActive(false);
    parts.bubble = bubble;
    parts.orderObject = templateIcon;
    parts.orderObjectPrefab = &IconPrefab;

    GameObject* mood = UiNode("MoodPanel", canvas, CanvasPoint(560, 896), {330, 70});
    GameObject* bar = UiNode("Bar", mood->transform, {22, 0}, {240, 44});
    Picture(bar, "MoodBarBg", kCream);
    Image* fillImage = FillPicture(UiNode("Fill", bar->transform, {0, 0}, {240, 44}), "MoodBarFill", Color::white(),
                                   Image::FillMethod::Horizontal);
    Text* percent = Label(UiNode("Percent", bar->transform, {0, 2}, {200, 36}), "100%", 26, kInk);
    Image* face = Picture(UiNode("Face", mood->transform, {-130, 2}, {72, 72}), "MoodHappy");
    parts.moodPanel = mood;
    parts.moodProgress = fillImage;
    parts.moodPicture = face;
    parts.moodProcent = percent;
    // The colours run from green through amber to red, and the client picks them by index.
    client->progressColor[0] = Color::Hex("#6CCB5F");
    client->progressColor[1] = Color::Hex("#FFC23D");
    client->progressColor[2] = Color::Hex("#F2624B");

    GameObject* badge = UiNode("NewClientBadge", canvas, CanvasPoint(300, 950), {260, 80});
    Picture(badge, "PanelHeader", kBerry)->color = kBerry;
    GameObject* badgeText = UiNode("Label", badge->transform, {0, 6}, {220, 56});
    Label(badgeText, "New guest!", 34, Color::white());
    // Only the label wiggles, the ribbon behind it stays still. The last key equals the first, -4
    // degrees, so the loop runs on without a jump.
    auto* wiggle = badgeText->AddComponent<Animation>();
    wiggle->AddClip(
        AnimationClip("Wiggle", 0.6f).RotationZ({{0, -4}, {0.3f, 4}, {0.6f, -4}}, Interpolation::Smooth).Loop());
    wiggle->playOnStart = "Wiggle";
    badge->SetActive(false);
    parts.newClientPanel = badge;

    GameObject* spots = GameObject::Create("ServingSpots");
    spots->transform.SetPosition(WorldPoint(540, 1238));
    for (int i = 0; i < 3; ++i) {
        GameObject* p = GameObject::Create("Spot", &spots->transform);
        // The spots stand one unit apart, at 0, 1 and 2 to the right of the holder, which is
        // itself at the middle of the counter.
        p->transform.localPosition = {static_cast<float>(i), 0, 0};
        parts.pivots.push_back(p);
    }

    // Coins on the table, and the few that fly to the wallet.
    GameObject* money = UiNode("MoneyFlow", canvas, CanvasPoint(540, 1230), {10, 10});
    MoneyFlowEffect::Parts flowParts;
    // Six coins are made once and start switched off, so payment does not have to create objects.
    for (int i = 0; i < 6; ++i) {
        GameObject* coin = UiNode("FlyingCoin", money->transform, {0, 0}, {64, 64});
        Picture(coin, "Coin");
        coin->SetActive(false);
        flowParts.flyingCoins.push_back(coin);
    }
    GameObject* pile = UiNode("TableCoins", canvas, CanvasPoint(540, 1214), {120, 120});
    Picture(pile, "CoinStack");
    pile->SetActive(false);
    auto* flow = money->AddComponent<MoneyFlowEffect>();
    flowParts.coins = pile;
    // The two bursts belong to the two ends of the flight: one at the pile on the table, the other
    // by the wallet at the top. Both are on the canvas, so speed and size are in pixels.
    flowParts.particlesTable = Sparkle(canvas, "TableSparkle", Vector3(CanvasPoint(540, 1214)), true, 12, 160, 40);
    flowParts.particles = Sparkle(canvas, "WalletSparkle", Vector3(CanvasPoint(700, 80)), true, 14, 180, 40);
    flow->Bind(flowParts);
    parts.moneyHolder = flow;
    // Bound last, when the parts list is complete, including the money effect made just above.
    client->Bind(parts);
    return client;
}

void BuildHearts(Transform& canvas, Button* folkButton) {
    GameObject* effect = UiNode("HeartFlow", canvas, CanvasPoint(540, 1000), {10, 10});
    GameObject* big = UiNode("Heart", effect->transform, {0, 0}, {110, 110});
    Picture(big, "Heart");
    big->SetActive(false);
    auto* hearts = effect->AddComponent<HeartFlowEffect>();
    HeartFlowEffect::Parts parts;
    parts.heart = big;
    // The flight ends at the button, and the heart on it is passed separately so that it can react
    // on its own.
    parts.targetButton = &folkButton->gameObject;
    parts.buttonHeart = &folkButton->transform.Find("Heart")->gameObject;
    // Small hearts are made when needed, under the parent that is passed in. The lambda captures
    // nothing, so it can be called long after this function has returned.
    parts.heartPrefab = [](Transform& parent) {
        GameObject* small = UiNode("SmallHeart", parent, {0, 0}, {70, 70});
        Picture(small, "Heart");
        return small;
    };
    parts.particles = Sparkle(effect->transform, "Burst", {0, 0, 0}, true, 10, 220, 46);
    hearts->Bind(parts);
}

// Needs `cafe.canvas` and sets `cafe.board` before the first station uses it. MakeStation gives
// each machine its looks; the lines after each call say what it makes, how long that takes, where
// it lands and whether it is owned from the start.
void BuildStations(Cafe& cafe) {
    // The assembly board: every food base lands here and takes its toppings here.
    cafe.board = Mat("Board", WorldPoint(540, 1392), 1, "WorkSpace");
    Transform& canvas = *cafe.canvas;
    (void)canvas;

    // The machines of the counter, left to right around the board; every one keeps a margin to the edge.
    auto* waffle = MakeStation(cafe, "Waffle Iron", WorldPoint(112, 1346), "WaffleIron", Color::white(), 0.8f,
                               "MealWaffle", "MealWaffle", NewStation("Waffle Iron"));
    waffle->mealId = MealManager::Waffle;
    waffle->generateTime = 3;
    // Owned from the start, so it gets no locked cover, unlike the choco iron next to it.
    waffle->isDefault = true;
    waffle->workSpace = {cafe.board};
    waffle->mealTemplate = &MakeMeal;

    auto* choco = MakeStation(cafe, "Choco Waffle Iron", WorldPoint(296, 1346), "ChocoWaffleIron", Color::white(), 0.8f,
                              "MealChocoWaffle", "MealChocoWaffle", NewStation("Choco Waffle Iron"));
    choco->mealId = MealManager::ChocoWaffle;
    choco->generateTime = 3.5f;
    // The same board as the waffle iron's, so the food stations share one place for their bases.
    choco->workSpace = {cafe.board};
    choco->mealTemplate = &MakeMeal;
    // Placed at the machine's own point, so the machine appears exactly where its cover was.
    choco->placeLocker = LockedSpot("WaffleMakerChocoLocked", WorldPoint(296, 1346));

    // The ramen stove: a pot drops onto the burner, and the noodles show in it when the broth is done.
    auto* ramen = NewStation<RamenMergeGenerator>("Ramen Pot");
    // MakeStation returns the base type, so the result is ignored and the typed pointer from
    // NewStation is used for the pot and noodle fields.
    MakeStation(cafe, "Ramen Pot", WorldPoint(772, 1362), "RamenStove", Color::white(), 0.82f, "MealRamen", "Noodles",
                ramen);
    ramen->mealId = MealManager::Ramen;
    ramen->generateTime = 4;
    ramen->workSpace = {cafe.board};
    ramen->mealTemplate = &MakeMeal;
    // Replaces the usual ready position and 0.8 scale, because the noodles have to show in the pot
    // and not on top of the machine.
    ramen->fakeMeal->transform.localPosition = {0, 0.68f, 0};
    ramen->fakeMeal->transform.localScale = {1, 1, 1};
    // Must be read before `fakeMeal` is cleared further down; after that the renderer can be
    // reached only through `noodles`.
    ramen->noodles = ramen->fakeMeal->GetComponent<SpriteRenderer>();
    // One order above the pot, which is drawn at kProduct + 1, so the noodles show in it and are
    // not hidden behind it.
    ramen->noodles->sortingOrder = kProduct + 2;
    if (auto* icon = ramen->transform.Find("Icon")) icon->localPosition = {-0.46f, 0.3f, 0};
    GameObject* potPivot = GameObject::Create("PotPivot", &ramen->transform);
    // The pot comes in at 0.9 and cooks at 0.4. That is a drop of 0.5 in the stove's units, or
    // 0.41 in the world at its scale of 0.82.
    potPivot->transform.localPosition = {0, 0.9f, 0};
    GameObject* cookPivot = GameObject::Create("PotCookPivot", &ramen->transform);
    cookPivot->transform.localPosition = {0, 0.4f, 0};
    ramen->potPivot = potPivot;
    ramen->potCookPivot = cookPivot;
    ramen->pot = [](Transform& parent) {
        SpriteRenderer* pot = WorldSprite("CookingPot", &parent, "RamenPotSprite", {0, 0, 0}, kProduct + 1);
        return &pot->gameObject;
    };
    // The product is the noodles, taken when the day opens.
    ramen->fakeMeal = nullptr;
    ramen->placeLocker = LockedSpot("RamenPotLocked", WorldPoint(772, 1352));

    auto* oven = NewStation<PizzaMergeGenerator>("Pizza Oven");
    MakeStation(cafe, "Pizza Oven", WorldPoint(956, 1340), "OvenBody", Color::white(), 0.7f, nullptr, "MealPizza",
                oven);
    // The oven and the dough tub carry the same meal id. The oven gets no work space or meal
    // template here; the tub has both.
    oven->mealId = MealManager::Pizza;
    oven->generateTime = 4;
    GameObject* pivot = GameObject::Create("PizzaPivot");
    // The pivot has no parent and is set in world units, so the oven's 0.7 scale does not shrink a
    // pizza placed there.
    pivot->transform.SetPosition(WorldPoint(956, 1365));
    oven->pizzaPivot = pivot;
    // The oven is the pizza's purchase: bought, it brings the dough tub and pizzas are ordered.
    oven->isDefault = false;
    oven->placeLocker = LockedSpot("PizzaMiniOvenLocked", WorldPoint(956, 1346));

    // The dough tub is the pizza's main station: its dough lands on the board.
    auto* dough = MakeStation(cafe, "Pizza Dough", WorldPoint(972, 1620), "Mat", Color::white(), 1.0f, nullptr,
                              "DoughBall", NewStation("Pizza Dough"));
    // This station's body is only the mat, so the tub is added as a child and drawn above it.
    WorldSprite("Tub", &dough->transform, "DoughTub", {0, 0, 0}, kStationIcon);
    dough->mealId = MealManager::Pizza;
    dough->generateTime = 0.6f;
    dough->generateWithAnimation = true;
    dough->workSpace = {cafe.board};
    // What lands on the board is dough and not a meal; the dough holds MakeMeal and turns into the
    // pizza later.
    dough->mealTemplate = &MakeDough;
    // The text must be the oven's exact station name, because the tub has no purchase of its own
    // and follows the oven's.
    dough->ownedWith = "Pizza Oven";
    {
        SpriteRenderer* cover = WorldSprite("PizzaDoughLocked", nullptr, "Mat", WorldPoint(972, 1620), kMat);
        // A faded copy of the tub, so the locked place already shows what will stand there.
        WorldSprite("Tub", &cover->transform, "DoughTub", {0, 0.02f, 0}, kStationIcon)->color = Color(1, 1, 1, 0.45f);
        WorldSprite("Lock", &cover->transform, "Lock", {0.2f, -0.2f, 0}, kStationIcon + 1, 0.8f);
        dough->placeLocker = &cover->gameObject;
    }

    // Drinks on the back shelves, each poured onto its own saucer.
    GameObject* cups[3];
    auto* coffeeShade = GameObject::Create("CoffeeSpots")->AddComponent<CoffeeSpot>();
    for (int i = 0; i < 3; ++i) {
        // The coasters stand at x 66, 170 and 274. The shading component gets their renderers in
        // the same order as the machine gets its work spaces.
        cups[i] = Mat("CoffeeSpot", WorldPoint(66 + 104 * i, 1200), 0.85f, "Coaster");
        coffeeShade->spaces.push_back(cups[i]->GetComponent<SpriteRenderer>());
    }
    auto* coffee = MakeStation(cafe, "Coffee Machine", WorldPoint(150, 1070), "ApplianceMint", Color::white(), 0.82f,
                               "MealCoffee", "MealCoffee", NewStation("Coffee Machine"));
    coffee->mealId = MealManager::Coffee;
    coffee->generateTime = 2.5f;
    coffee->isDefault = true;
    coffee->workSpace = {cups[0], cups[1], cups[2]};
    // All three coasters are listed, but only one can be used at first; the coffee machine starts
    // with room for a single cup.
    coffee->defaultUsableWorkSpaces = 1;
    coffee->mealTemplate = &MakeMeal;

    GameObject* teaSpace = Mat("TeaSpot", WorldPoint(790, 1200), 0.85f, "Coaster");
    auto* tea = MakeStation(cafe, "Tea Pot", WorldPoint(790, 1080), "TeaPotSprite", Color::white(), 0.78f, nullptr,
                            "MealTea", NewStation("Tea Pot"));
    // The pot's product stands low on its left, in place of the usual spot on top. This has to
    // follow MakeStation, which sets the usual one.
    tea->fakeMeal->transform.localPosition = {-0.34f, -0.24f, 0};
    tea->mealId = MealManager::Tea;
    tea->generateTime = 3;
    tea->workSpace = {teaSpace};
    tea->mealTemplate = &MakeMeal;
    tea->placeLocker = LockedSpot("TeaPotLocked", WorldPoint(790, 1080), 0.8f);

    GameObject* sodaSpace = Mat("SodaSpot", WorldPoint(966, 1200), 0.85f, "Coaster");
    auto* soda = MakeStation(cafe, "Soda Machine", WorldPoint(966, 1070), "AppliancePink", Color::white(), 0.82f,
                             "MealSoda", "MealSoda", NewStation("Soda Machine"));
    soda->mealId = MealManager::Soda;
    soda->generateTime = 2;
    soda->isDefault = true;
    soda->workSpace = {sodaSpace};
    soda->mealTemplate = &MakeMeal;

    // Toppings on the counter front: sweet ones in the upper row, savoury ones below (the pizza's two
    // bases first).
    const char* names[] = {"Chocolate", "Honey", "Strawberry", "Banana", "Tomato", "Cheese", "Mushroom", "Bacon"};
    for (int i = 0; i < 8; ++i) {
        float x = 108.f + 216.f * static_cast<float>(i % 4);
        float y = i < 4 ? 1620.f : 1782.f;
        // `i` is the ingredient's id as well as its place, so the order of `names` must match the
        // ingredient sprites. Columns are at x 108, 324, 540 and 756; the next step, 972, is the
        // column of the dough tub and the bin. The first four are owned from the start.
        IngredientStation(cafe, i, names[i], WorldPoint(x, y), i < 4);
    }

    SpriteRenderer* trash = WorldSprite("TrashBin", nullptr, "Mat", WorldPoint(972, 1782), kMat);
    WorldSprite("Bin", &trash->transform, "TrashBinSprite", {0, 0.02f, 0}, kStationIcon, 0.85f);
    trash->gameObject.AddComponent<TrashBin>();
}
}  // namespace

// The full scene, with the market tutorial on top; BuildWith below leaves that out.
void CafeSceneBuilder::Build() {
    LoadArt();
    EnsureRunManagers();
    MakeCamera();
    Parts cafe = BuildContent();
    TutorUiBuilder::MarketTutorial(cafe);
}

void CafeSceneBuilder::BuildWith(const Options& options) {
    LoadArt();
    EnsureRunManagers();
    MakeCamera();
    BuildContent(options);
}

CafeSceneBuilder::Parts CafeSceneBuilder::BuildContent() { return BuildContent(Options()); }

CafeSceneBuilder::Parts CafeSceneBuilder::BuildContent(const Options& options) {
    // An empty option falls back to the plain Client, so BuildClient has a function to call either
    // way.
    const std::function<Client*(GameObject & spot)> makeClient = options.makeClient
                                                                     ? options.makeClient
                                                                     : [](GameObject& spot) {
                                                                           return spot.AddComponent<Client>();
                                                                       };
    // The two callers above have done this already, but BuildContent can also be called by itself.
    // The camera is left to the caller.
    LoadArt();
    EnsureRunManagers();
    if (!ClientsAffection::Instance) GameObject::Create("ClientsAffection")->AddComponent<ClientsAffection>();
    // The check keeps a single instance across scene builds. The packs object is also kept over
    // scene loads, while the affection object above is not marked for that here.
    if (!ClientPacksData::Instance) {
        GameObject* packs = GameObject::Create("ClientPacksData");
        SceneManager::DontDestroyOnLoad(packs);
        packs->AddComponent<ClientPacksData>();
    }

    // Stays open until the function returns, so the objects created from here on are made inside
    // this scope.
    Engine::BuildScope scope;

    GameObject* managers = GameObject::Create("CafeManagers");
    Cafe cafe;
    BuildSpriteManager(cafe, managers);
    auto* prices = managers->AddComponent<MealCostManeger>();
    // The prices are loaded before the stations, the client and the day manager are created.
    prices->LoadDataInspector();
    auto* playerLevel = managers->AddComponent<PlayerLevel>();

    // Order 10 keeps the counter's controls below the dialog canvases at 15 and 16 and below the
    // overlay at 20.
    Transform& canvas = MakeCanvas("Canvas", 10);
    cafe.canvas = &canvas;

    GameObject* decor = GameObject::Create("Decor");
    std::vector<DecorManager*> slots = BuildRoom(&decor->transform);
    BuildStreet();
    BuildStations(cafe);
    const struct {
        const char* station;
        SubItemTypes look;
    } looks[] = {{"Waffle Iron", SubItemTypes::WaffleMaker},
                 {"Choco Waffle Iron", SubItemTypes::WaffleMakerChoco},
                 {"Coffee Machine", SubItemTypes::CoffeeMachine},
                 {"Soda Machine", SubItemTypes::SodaMachine},
                 {"Pizza Oven", SubItemTypes::PizzaMiniOven},
                 {"Ramen Pot", SubItemTypes::RamenPot},
                 {"Tea Pot", SubItemTypes::TeaPot}};
    // Stations are found by the names BuildStations gave them; one that is not found is skipped
    // without a look or badge. The looks come after the room's slots in the list, so they are
    // celebrated after them.
    for (const auto& l : looks)
        if (GameObject* g = GameObject::Find(l.station))
            if (auto* station = g->GetComponent<MergeGenerator>()) {
                slots.push_back(StationLook(station, l.look));
                LevelBadge(canvas, *station);
            }
    Client* client = BuildClient(cafe, canvas, makeClient);
    // For a guest who enters on cue, the picture, bubble and mood bar are hidden, but the client
    // itself stays active.
    if (options.guestOnCue) {
        if (client->clientImage) client->clientImage->gameObject.SetActive(false);
        if (client->bubble) client->bubble->SetActive(false);
        if (client->moodPanel) client->moodPanel->SetActive(false);
    }
    managers->AddComponent<ClientManager>()->clientTemplate = client;

    GameObject* wallet = BuildWallet(canvas);
    // Created before the interface, because the builders below store their buttons and texts on
    // it.
    auto* day = managers->AddComponent<MergeGameManager>();
    BuildHud(canvas, day);
    playerLevel->levelPanel = BuildLevelPanel(canvas);
    Button* folk = BuildTownsfolkButton(canvas);
    day->clientsButtonMainScreen = folk;
    BuildHearts(canvas, folk);
    GoalsUiBuilder::QuestCard(canvas);
    DialogPlayer* dialogs = BuildDialogUi(canvas, client->transform);
    if (dialogs) client->dialogPlayer = dialogs;
    day->dayStartAnimator = BuildBanner(canvas);

    Transform& overlay = MakeCanvas("Overlay", 20);
    if (options.morningScreen) BuildMorning(overlay, day);
    // Achievements count from the first day, whether or not their button stands on a morning screen.
    else AchievementSystem::Ensure();
    // The screen is missing when the option is off, so what belongs on it is built only if the
    // search finds it.
    if (Transform* morning = overlay.Find("MorningScreen")) {
        GoalsUiBuilder::Achievements(overlay, *morning, Morning::kAchievements);
        GoalsUiBuilder::CafeMap(overlay, *morning, Morning::kMap);
    }
    BuildAccounts(overlay, day);
    ClientsPanel* album = TownsfolkUiBuilder::Album(overlay);
    day->clientsPanel = album;
    if (dialogs) dialogs->clientsPanel = album;
    // The counter's heart button and the morning one open the same album.
    folk->onClick.AddListener([album] { album->ActivateAchievementsPanel(); }, nullptr, album);
    if (Button* morningFolk = day->clientsButton.get())
        morningFolk->onClick.AddListener([album] { album->ActivateAchievementsPanel(); }, nullptr, album);
    if (Transform* morning = overlay.Find("MorningScreen")) {
        // In a block of its own because the boost needs the album, which did not exist yet when
        // the first morning controls were added.
        day->heartsGainButton = TownsfolkUiBuilder::AffectionBoost(*morning, Morning::kHeartsGain, *album);
        RouletteUiBuilder::GiftWheel(overlay, *RouletteUiBuilder::Casket(*morning, Morning::kCasket));
    }
    RouletteUiBuilder::AffectionRoulette(*album, overlay);
    AdsUiBuilder::Announcer(overlay);
    if (options.dailyRewards) GoalsUiBuilder::DailyRewards(overlay);
    // The gear mirrors the townsfolk button and fades with the rest of the counter's controls.
    SettingsPanelBuilder::Build(canvas, CanvasPoint(990, 280), overlay);

    // What was bought yesterday is shown in the morning, stations first, in the order they stand.
    PurchaseDemo* demo = MarketPanelBuilder::BuildPurchaseDemo(overlay);
    // These are the names of the eight machines and eight toppings, and the order here is the
    // order of the demonstration. A name that finds no station is skipped, so a rename shows up
    // only as a missing celebration.
    for (const char* name :
         {"Choco Waffle Iron", "Tea Pot", "Pizza Dough", "Ramen Pot", "Tomato", "Cheese", "Mushroom", "Bacon",
          "Waffle Iron", "Coffee Machine", "Soda Machine", "Pizza Oven", "Chocolate", "Honey", "Strawberry", "Banana"})
        if (GameObject* g = GameObject::Find(name))
            if (auto* station = g->GetComponent<MergeGenerator>()) demo->generators.push_back(station);
    for (DecorManager* slot : slots) demo->decors.push_back(slot);
    day->purchaseDemo = demo;

    // The market over everything, opened from the morning screen and from the counter.
    MarketManager* market = MarketPanelBuilder::Build(overlay, cafe.sm->currencySprites, cafe.sm->itemBonusSprites);
    Button* counterMarket = MarketPanelBuilder::BuildMarketButton("MarketButton", canvas, CanvasPoint(990, 445),
                                                                  market);
    // Both market buttons wait for the market tutorial.
    if (!PrefStore::HasKey(PrefKeys::TutorMarketComplete)) counterMarket->gameObject.SetActive(false);
    // The button is null without a morning screen; the counter's market button does not depend on
    // it.
    if (day->morningMarketButton)
        day->morningMarketButton->onClick.AddListener(market, &MarketManager::ActivateShopPanel);
    // Only now can the news line be completed, since it needs the market that has just been built.
    if (Transform* news = overlay.Find("MorningScreen/StartFrame/News")) {
        auto* line = news->gameObject.AddComponent<DayNews>();
        line->text = news->gameObject.GetComponent<Text>();
        line->market = market;
    }

    // The premium shop over the market, opened from the counter and the morning screen; the offers
    // stand left of the counter, their cards under the shop.
    MarketIAP* shop = ShopUiBuilder::Build(overlay, overlay.Find("MorningScreen"));
    // The shop builder adds its own button to the morning screen; here it is moved to its place in
    // the second row.
    if (Transform* morningShop = overlay.Find("MorningScreen/ShopButton"))
        morningShop->localPosition = {Morning::kShop.x, Morning::kShop.y, 0};
    if (options.shopButton) ShopUiBuilder::ShopButton("ShopButton", canvas, CanvasPoint(990, 610), shop);
    // The offers stand in the left column under the quest card, on the curtain beside the window.
    if (options.offers)
        if (IAPOfferManager* offers = ShopUiBuilder::Offers(canvas, CanvasPoint(105, 690), overlay, shop))
            offers->transform.localScale = {0.62f, 0.62f, 1};
    // Left-handed, the two side columns change places.
    AccessibilityPanelBuilder::MirrorForLeftHand(canvas, {"SettingsButton", "MarketButton", "ShopButton",
                                                          "ClientsButtonMain", "QuestHolder", "OfferStrip"});
    // Right of the window the offers lift clear of the order bubble.
    AccessibilityPanelBuilder::ShiftForLeftHand(canvas, "OfferStrip", {0, 60}, true);
    // The packs fly to the wallet's pills, found by the names from BuildWallet and used without a
    // check, so those names are fixed.
    ShopUiBuilder::PackFlights(*shop, &wallet->transform.Find("Coins")->gameObject,
                               &wallet->transform.Find("Gems")->gameObject);
    // Moved behind its siblings only now, when the other panels of the overlay have been added, so
    // that none of them comes after it.
    shop->transform.SetAsLastSibling();

    // The pieces a caller needs for further set-up, such as the market tutorial. They are plain
    // pointers into the scene and last no longer than it does.
    Parts parts;
    parts.day = day;
    parts.client = client;
    parts.market = market;
    parts.counterMarket = counterMarket;
    parts.canvas = &canvas;
    parts.overlay = &overlay;
    return parts;
}
