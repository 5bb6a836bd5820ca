/*
 * Fills the demo scene in one pass and then runs it from a single component. Build loads the
 * sprites, places the camera, backdrop and tiles in the world, then lays out a 1080 by 1920 canvas
 * that carries the DemoScene component. Its pointers to the coin layer, play button and coin text
 * are set while the widgets are made, and the listeners call back into it. From then on Start runs
 * a routine that sends up coins, and presses count coins, play effects and restart tweens. Sprites
 * must be loaded before objects are made, since names are looked up at creation.
 */
#include "scenes/DemoScene.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/Haptics.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Files.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TapArea.h"
#include "engine/ui/Text.h"

namespace {
// These serve both as text colours and as the flat colours shown where a sprite is missing.
constexpr Color kCream = Color(0.965f, 0.906f, 0.824f, 1);
constexpr Color kCocoa = Color(0.36f, 0.22f, 0.13f, 1);
constexpr Color kCaramel = Color(0.78f, 0.48f, 0.24f, 1);
constexpr Color kLeaf = Color(0.36f, 0.68f, 0.35f, 1);

constexpr int kHapticLightImpact = 4;
constexpr int kHapticSelection = 0;

// The foods of the demo are emoji glyphs; the catalogue only ships the tile faces.
constexpr const char* kDemoSprites = R"({"sprites": {
  "DemoWaffle": {"emoji": "🧇", "w": 160, "h": 160, "ppu": 100},
  "DemoCoffee": {"emoji": "☕", "w": 160, "h": 160, "ppu": 100},
  "DemoPizza": {"emoji": "🍕", "w": 160, "h": 160, "ppu": 100},
  "DemoCroissant": {"emoji": "🥐", "w": 160, "h": 160, "ppu": 100},
  "DemoCake": {"emoji": "🍰", "w": 160, "h": 160, "ppu": 100}
}})";

// Asking Has first turns an unknown name into null, which the callers test to pick a fallback.
const Sprite* SpriteOrNull(const char* name) { return Sprites::Has(name) ? Sprites::Get(name) : nullptr; }

GameObject* UiObject(const char* name, Transform& parent, Vector2 position, Vector2 size) {
    GameObject* g = GameObject::Create(name, &parent);
    g->transform.localPosition = {position.x, position.y, 0};
    g->transform.size = size;
    return g;
}

// A picture, nine-sliced when its sprite is; a flat colour when the sprite is missing.
Image* AddImage(GameObject* g, const char* sprite, Color fallback) {
    Image* image = g->AddComponent<Image>();
    image->sprite = SpriteOrNull(sprite);
    // The fallback colour is set only without a sprite, so a picture that was found keeps the
    // default tint of its Image.
    if (!image->sprite) {
        image->color = fallback;
    } else if (image->sprite->sliced()) {
        image->type = Image::Type::Sliced;
    }
    return image;
}

// The text is taken by value and moved into the component, so callers can pass literals or
// temporaries.
Text* AddText(GameObject* g, std::string text, const char* font, int size, Color color) {
    Text* t = g->AddComponent<Text>();
    t->text = std::move(text);
    t->font = font;
    t->fontSize = size;
    t->color = color;
    return t;
}
}  // namespace

void DemoScene::Build() {
    // The shared catalogue may already be in memory from an earlier scene, so it is loaded only
    // when nothing is.
    if (!Sprites::loaded()) Sprites::Load(Files::ContentPath());
    // DemoWaffle stands for the whole document: if it is known, the five foods are taken as
    // registered and the document is not loaded again.
    if (!Sprites::Has("DemoWaffle")) Sprites::LoadDocument(kDemoSprites, Files::ContentPath(), "demo scene");

    GameObject* cameraObject = GameObject::Create("Main Camera");
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->orthographicSize = 5;
    camera->backgroundColor = kCream;

    // The warm room behind everything, sized to the 10-unit view.
    if (const Sprite* room = SpriteOrNull("CafeInterior"); room || (room = SpriteOrNull("TileBackdrop"))) {
        GameObject* backdrop = GameObject::Create("Backdrop");
        auto* sr = backdrop->AddComponent<SpriteRenderer>();
        sr->sprite = room;
        // The tiles use orders 10 and 11, so -100 keeps the room behind them.
        sr->sortingOrder = -100;
        // One factor serves both axes, so the picture keeps its proportions. A room 20 units high
        // gets 10 / 20 = 0.5, and its width follows.
        float scale = 10.f / room->worldSize().y;
        backdrop->transform.localScale = {scale, scale, 1};
    }

    // Three tiles of the world that answer a press (tap areas, not UI).
    GameObject* tiles = GameObject::Create("Tiles");
    tiles->transform.localPosition = {0, -1.78f, 0};
    const char* faces[] = {"TileStrawberry", "TileCupcake", "TileLemon"};
    std::vector<GameObject*> tileObjects;
    for (int i = 0; i < 3; ++i) {
        GameObject* tile = GameObject::Create("Tile", &tiles->transform);
        // Centres the row on its parent: i = 0, 1, 2 gives x = -1.25, 0, 1.25.
        tile->transform.localPosition = {(i - 1) * 1.25f, 0, 0};
        tile->transform.localScale = {1.35f, 1.35f, 1};
        auto* body = tile->AddComponent<SpriteRenderer>();
        body->sprite = SpriteOrNull("TileBody");
        body->sortingOrder = 10;
        // Without the body sprite the renderer is only tinted; a missing face sprite gets no
        // substitute at all.
        if (!body->sprite) body->color = kCaramel;
        auto* tap = tile->AddComponent<TapArea>();
        // Called after the body sprite has been assigned, because the area takes its extent from
        // that sprite.
        tap->FitToSprite();
        // The face is a child of the tile, so it shares the tile's scale and follows its punch.
        // Order 11 puts it just above the body's 10.
        GameObject* face = GameObject::Create("Face", &tile->transform);
        face->transform.localPosition = {0, 0.05f, 0};
        auto* faceRenderer = face->AddComponent<SpriteRenderer>();
        faceRenderer->sprite = SpriteOrNull(faces[i]);
        faceRenderer->sortingOrder = 11;
        // The tiles are kept for later because their listeners need the DemoScene component, which
        // does not exist yet.
        tileObjects.push_back(tile);
    }

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    Transform& canvas = canvasObject->transform;
    canvas.size = {1080, 1920};
    // The component sits on the canvas object and starts with null pointers; they are filled in
    // below as the widgets are made.
    DemoScene* demo = canvasObject->AddComponent<DemoScene>();

    GameObject* title = UiObject("Title", canvas, {0, 700}, {960, 180});
    Text* titleText = AddText(title, "Tile Café", "Comfortaa-Bold", 124, kCocoa);
    titleText->outline = true;
    titleText->outlineColor = Color(1, 0.97f, 0.9f, 1);
    titleText->outlineWidth = 6;
    GameObject* subtitle = UiObject("Subtitle", canvas, {0, 580}, {900, 80});
    Text* subtitleText = AddText(subtitle, "a cosy little engine demo", "Quicksand-Bold", 50, kCaramel);
    subtitleText->outline = true;
    subtitleText->outlineColor = Color(1, 0.97f, 0.9f, 1);
    subtitleText->outlineWidth = 5;

    GameObject* panel = UiObject("Panel", canvas, {0, 150}, {900, 700});
    AddImage(panel, "Panel", Color(1, 0.96f, 0.9f, 0.95f));
    GameObject* header = UiObject("Header", panel->transform, {0, 300}, {560, 120});
    AddImage(header, "PanelHeader", kCaramel);
    AddText(UiObject("Label", header->transform, {0, 4}, {520, 100}), "Today's menu", "Comfortaa-Bold", 50,
            Color::white());

    // The foods bob out of step with each other.
    const char* foods[] = {"DemoWaffle", "DemoCoffee", "DemoPizza", "DemoCroissant", "DemoCake"};
    GameObject* row = UiObject("Foods", panel->transform, {0, 120}, {800, 200});
    for (int i = 0; i < 5; ++i) {
        // Five foods at a spacing of 160 run from x = -320 to 320, with i = 2 in the middle.
        GameObject* food = UiObject("Food", row->transform, {(i - 2) * 160.f, 0}, {140, 140});
        AddImage(food, foods[i], kCaramel);
        // The target repeats the food's own x, so only y changes, from 0 to 26 and back. The delay
        // grows by 0.18 seconds per food, up to 0.72 for the last, which keeps them out of step.
        Tween::LocalMove(food->transform, {(i - 2) * 160.f, 26, 0}, 0.9f)
            .SetDelay(0.18f * i)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::InOutSine);
        // The start angle is the opposite of the tween's target, so the food swings evenly through
        // upright: even ones go from -6 to 6 degrees, odd ones from 6 to -6.
        food->transform.localEulerAngles.z = (i % 2 ? 6.f : -6.f);
        Tween::Rotate(food->transform, {0, 0, i % 2 ? -6.f : 6.f}, 1.3f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::InOutSine);
    }

    GameObject* wallet = UiObject("Wallet", panel->transform, {0, -40}, {420, 100});
    AddImage(wallet, "HudPill", Color(0.45f, 0.3f, 0.2f, 0.85f));
    GameObject* coinIcon = UiObject("CoinIcon", wallet->transform, {-150, 0}, {84, 84});
    AddImage(coinIcon, "Coin", Color(1, 0.8f, 0.2f, 1));
    GameObject* coinLabel = UiObject("CoinText", wallet->transform, {30, 0}, {300, 90});
    // The label starts at "0" to agree with the initial coin count; OnPlayPressed rewrites it from
    // then on.
    demo->coinText = AddText(coinLabel, "0", "Comfortaa-Bold", 56, Color::white());

    GameObject* volumeLabel = UiObject("MusicLabel", panel->transform, {0, -150}, {700, 70});
    AddText(volumeLabel, "Music volume", "Quicksand-Bold", 42, kCocoa);
    GameObject* sliderObject = UiObject("MusicSlider", panel->transform, {0, -230}, {640, 56});
    AddImage(sliderObject, "ProgressBg", Color(0.85f, 0.75f, 0.62f, 1));
    GameObject* fill = UiObject("Fill", sliderObject->transform, {0, 0}, {640, 56});
    Image* fillImage = AddImage(fill, "ProgressFill", kLeaf);
    // Replaces the Sliced type that AddImage may have chosen, since the slider shows its value by
    // how much of this image is filled.
    fillImage->type = Image::Type::Filled;
    fillImage->fillMethod = Image::FillMethod::Horizontal;
    // Fill and handle ignore touches, so presses reach the slider object beneath them, whose own
    // image stays a target.
    fillImage->raycastTarget = false;
    GameObject* handle = UiObject("Handle", sliderObject->transform, {0, 0}, {96, 96});
    AddImage(handle, "ButtonRound", Color::white())->raycastTarget = false;
    Slider* slider = sliderObject->AddComponent<Slider>();
    slider->fillImage = fillImage;
    slider->handleRect = &handle->transform;
    // The value is set without notifying, so building the scene does not write the volume back.
    // When audio is not initialised the slider just shows full.
    slider->SetValueWithoutNotify(Audio::IsInitialised() ? Audio::MusicVolume() : 1.f);
    slider->onValueChanged.AddListener([](float v) { Audio::SetMusicVolume(v); }, nullptr, slider);

    GameObject* button = UiObject("PlayButton", canvas, {0, -690}, {540, 190});
    AddImage(button, "ButtonGreen", kLeaf);
    Text* label = AddText(UiObject("Label", button->transform, {0, 8}, {500, 150}), "Tap me!", "Comfortaa-Bold", 64,
                          Color::white());
    label->outline = true;
    label->outlineColor = Color(0.2f, 0.42f, 0.2f, 1);
    button->AddComponent<Button>()->onClick.AddListener(demo, &DemoScene::OnPlayPressed);

    GameObject* hint = UiObject("Hint", canvas, {0, -840}, {900, 60});
    AddText(hint, "tap the tiles, drag the slider", "Quicksand-Medium", 36, Color(kCocoa.r, kCocoa.g, kCocoa.b, 0.7f));

    // Made after the other widgets on the canvas, so the coins are drawn over the panel and the
    // button.
    GameObject* layer = UiObject("Coins", canvas, {0, 0}, {1080, 1920});
    demo->coinLayer = &layer->transform;
    // Must be set before Breathe runs, because Breathe returns at once while the pointer is null.
    demo->playButton = &button->transform;
    demo->Breathe();

    for (GameObject* tile : tileObjects) {
        // Each listener captures its own tile's transform by pointer, so a press punches the tile
        // that was touched.
        Transform* t = &tile->transform;
        tile->GetComponent<TapArea>()->onPress.Add([demo, t] { demo->OnTilePressed(*t); }, nullptr, demo);
    }

    // The theme is optional: without that track the scene starts with no music call.
    if (Audio::HasMusic("MenuTheme")) Audio::PlayMusic("MenuTheme", 1.0f, true);
}

void DemoScene::Start() { StartRoutine(SpawnCoins()); }

// Runs as an endless routine. It waits first, so the first coin comes one interval after Start,
// and it reads coinInterval anew each round, so a changed value counts from the next wait.
Routine DemoScene::SpawnCoins() {
    while (true) {
        co_await Wait::Seconds(coinInterval);
        FloatCoin({Random::Range(-380.f, 380.f), -560});
    }
}

// Makes one short-lived coin that pops up, drifts and fades. It rises 360 units from the given
// point, so the routine's coins go from y = -560 to -200. Without a coin layer the call does
// nothing.
void DemoScene::FloatCoin(Vector2 from) {
    if (!coinLayer) return;
    GameObject* coin = UiObject("FloatingCoin", *coinLayer, from, {72, 72});
    Image* image = AddImage(coin, "Coin", Color(1, 0.8f, 0.2f, 1));
    // The coins from a press start at y = -640, inside the play button's span of -785 to -595, and
    // would otherwise take the next tap.
    image->raycastTarget = false;
    coin->transform.localScale = {0.4f, 0.4f, 1};
    Tween::Scale(coin->transform, {1, 1, 1}, 0.3f).SetEase(Ease::OutBack);
    Tween::LocalMove(coin->transform, {from.x + Random::Range(-60.f, 60.f), from.y + 360, 0}, 1.6f).SetEase(Ease::OutSine);
    // The fade waits 1.0 second and lasts 0.6, so it ends at 1.6 together with the rise, which is
    // also when the coin is destroyed. Change these times together.
    Tween::Alpha(*image, 0, 0.6f).SetDelay(1.0f);
    GameObject::Destroy(coin, 1.6f);
}

void DemoScene::OnPlayPressed() {
    // The count goes up before the label is written, so the first press shows 1.
    ++coins;
    if (coinText) coinText->text = std::to_string(coins);
    Audio::PlayEffect("Coins");
    Haptics::Play(kHapticLightImpact);
    if (playButton) {
        // The endless pulse has to go before the punch, or both would drive the same scale. The
        // button may be stopped mid-pulse, say at 1.02, so its scale is put back to 1 by hand; the
        // pulse resumes when the punch completes.
        Tween::Kill(*playButton, false);
        playButton->localScale = {1, 1, 1};
        Tween::PunchScale(*playButton, {0.15f, 0.15f, 0}, 0.4f, 8, 0.6f).OnComplete([this] { Breathe(); });
    }
    // Three extra coins per press are decoration; the count still rises by one.
    for (int i = 0; i < 3; ++i) FloatCoin({Random::Range(-140.f, 140.f), -640});
}

void DemoScene::Breathe() {
    if (!playButton) return;
    // Swings between the current scale and 1.04, 0.8 seconds each way, so the button should be at
    // scale 1 on entry. OnPlayPressed sees to that.
    Tween::Scale(*playButton, {1.04f, 1.04f, 1}, 0.8f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
}

void DemoScene::OnTilePressed(Transform& tile) {
    Audio::PlayEffect("TileTap");
    Haptics::Play(kHapticSelection);
    // Ends a punch still running from an earlier tap, so quick taps do not pile up. Tiles rest at
    // 1.35 rather than 1, so the play button's reset to 1 would shrink them.
    Tween::Kill(tile, true);
    Tween::PunchScale(tile, {0.25f, 0.25f, 0}, 0.35f, 6, 0.5f);
}

void DemoScene::Inspect(nlohmann::json& out) const {
    // Writes the live values under fixed keys and changes nothing in the scene.
    out["coins"] = coins;
    out["coinInterval"] = coinInterval;
}
