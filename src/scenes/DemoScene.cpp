/*
 * Builds a self-contained scene that tries out world sprites, canvas widgets, tweens, a routine,
 * sound and haptics. The static build makes the tiles first, then the canvas with the scene's
 * component on it, and fills in that component's references before starting the button's pulse and
 * connecting the tiles. From then on a routine floats a coin at a steady interval, while presses
 * on the button raise the counter and release coins of their own. Every floating coin removes
 * itself, and its tweens are timed to end by then.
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
#include "scenes/ui/UiKit.h"

using namespace UiKit;
using namespace Palette;

namespace {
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

}  // namespace

void DemoScene::Build() {
    // Sprites are looked up by name throughout the build, so both the shared art and the demo's
    // own foods are loaded before anything is placed.
    LoadArt();
    LoadSprites(kDemoSprites, "DemoWaffle", "demo scene");
    MakeCamera();

    // The warm room behind everything, sized to the 10-unit view.
    if (const Sprite* room = SpriteOrNull("CafeInterior"); room || (room = SpriteOrNull("TileBackdrop"))) {
        // The scale is the view height over the sprite's height: a room 20 units tall is drawn at
        // 0.5. With neither picture available the scene simply has no backdrop.
        SpriteRenderer* backdrop = WorldSprite("Backdrop", nullptr, "", {0, 0, 0}, -100, 10.f / room->worldSize().y);
        backdrop->sprite = room;
    }

    // Three tiles of the world that answer a press (tap areas, not UI).
    GameObject* tiles = GameObject::Create("Tiles");
    tiles->transform.localPosition = {0, -1.78f, 0};
    const char* faces[] = {"TileStrawberry", "TileCupcake", "TileLemon"};
    std::vector<GameObject*> tileObjects;
    for (int i = 0; i < 3; ++i) {
        // Centres fall at x = -1.25, 0 and 1.25. The face is a child of the body, so it follows
        // the body's punch.
        SpriteRenderer* body = WorldSprite("Tile", &tiles->transform, "TileBody", {(i - 1) * 1.25f, 0, 0}, 10, 1.35f);
        // Without the body picture the tile is at least given a colour.
        if (!body->sprite) body->color = kCaramel;
        body->gameObject.AddComponent<TapArea>()->FitToSprite();
        WorldSprite("Face", &body->transform, faces[i], {0, 0.05f, 0}, 11);
        tileObjects.push_back(&body->gameObject);
    }

    Transform& canvas = MakeCanvas();
    DemoScene* demo = canvas.gameObject.AddComponent<DemoScene>();

    Outline(Label(UiNode("Title", canvas, {0, 720}, {960, 180}), "Tile Café", 124, kCocoa), kCream, 6);
    Outline(Label(UiNode("Subtitle", canvas, {0, 600}, {900, 80}), "a cosy little engine demo", 50, kCaramel,
                  Font::Body),
            kCream, 5);

    GameObject* panel = Card("Panel", canvas, {0, 150}, {900, 700});
    Ribbon(panel->transform, {0, 340}, "Today's menu", kCaramel);

    // The foods bob out of step with each other.
    const char* foods[] = {"DemoWaffle", "DemoCoffee", "DemoPizza", "DemoCroissant", "DemoCake"};
    GameObject* row = UiNode("Foods", panel->transform, {0, 120}, {800, 200});
    for (int i = 0; i < 5; ++i) {
        GameObject* food = UiNode("Food", row->transform, {(i - 2) * 160.f, 0}, {140, 140});
        Picture(food, foods[i], kCaramel, Taps::Catch);
        // The five foods stand at x = -320, -160, 0, 160 and 320, and start bobbing 0, 0.18, 0.36,
        // 0.54 and 0.72 seconds in.
        Tween::LocalMove(food->transform, {(i - 2) * 160.f, 26, 0}, 0.9f).SetDelay(0.18f * i).Breathe();
        // The starting tilt is the opposite of the tween's target, so the swing is centred on
        // upright: even foods go from -6 to 6 degrees, odd ones from 6 to -6.
        food->transform.localEulerAngles.z = (i % 2 ? 6.f : -6.f);
        Tween::Rotate(food->transform, {0, 0, i % 2 ? -6.f : 6.f}, 1.3f).Breathe();
    }

    demo->coinText = Chip("Wallet", panel->transform, {0, -40}, {420, 100}, "Coin", "0");

    Label(UiNode("MusicLabel", panel->transform, {0, -150}, {700, 70}), "Music volume", 42, kCocoa, Font::Body);
    Slider* slider = VolumeSlider("MusicSlider", panel->transform, {0, -230}, {640, 56});
    // Set silently and before the listener is added, so showing the current volume does not write
    // it back. Full volume is shown when audio is not running.
    slider->SetValueWithoutNotify(Audio::IsInitialised() ? Audio::MusicVolume() : 1.f);
    slider->onValueChanged.AddListener([](float v) { Audio::SetMusicVolume(v); }, nullptr, slider);

    Button* play = PillButton("PlayButton", canvas, {0, -690}, {540, 190}, Pill::Green, "Tap me!", 64);
    play->onClick.AddListener(demo, &DemoScene::OnPlayPressed);

    Label(UiNode("Hint", canvas, {0, -840}, {900, 60}), "tap the tiles, drag the slider", 36, kCocoa.WithAlpha(0.7f),
          Font::Fine);

    GameObject* layer = UiNode("Coins", canvas, {0, 0}, {1080, 1920});
    demo->coinLayer = &layer->transform;
    demo->playButton = &play->transform;
    // Needs playButton, assigned just above; without it the call returns and no pulse starts.
    demo->Breathe();

    for (GameObject* tile : tileObjects) {
        Transform* t = &tile->transform;
        // Connected this late because the handler belongs to the demo component, which did not
        // exist when the tiles were made.
        tile->GetComponent<TapArea>()->onPress.AddForLifeOf(demo, [demo, t] { demo->OnTilePressed(*t); });
    }

    if (Audio::HasMusic("MenuTheme")) Audio::PlayMusic("MenuTheme", 1.0f, true);
}

void DemoScene::Start() { StartRoutine(SpawnCoins()); }

Routine DemoScene::SpawnCoins() {
    while (true) {
        // The wait comes first, so no coin appears at once. The interval is read again on each
        // pass, so a changed value applies from the next wait.
        co_await Wait::Seconds(coinInterval);
        FloatCoin({Random::Range(-380.f, 380.f), -560});
    }
}

void DemoScene::FloatCoin(Vector2 from) {
    if (!coinLayer) return;
    GameObject* coin = UiNode("FloatingCoin", *coinLayer, from, {72, 72});
    Image* image = Picture(coin, "Coin", kGold);
    coin->transform.localScale = {0.4f, 0.4f, 1};
    Tween::Scale(coin->transform, {1, 1, 1}, 0.3f).SetEase(Ease::OutBack);
    // The rise lasts 1.6 seconds, and the fade waits 1.0 and takes 0.6, so the coin is fully clear
    // just as it is destroyed at 1.6. Change these times together.
    Tween::LocalMove(coin->transform, {from.x + Random::Range(-60.f, 60.f), from.y + 360, 0}, 1.6f)
        .SetEase(Ease::OutSine);
    Tween::Alpha(*image, 0, 0.6f).SetDelay(1.0f);
    GameObject::Destroy(coin, 1.6f);
}

void DemoScene::OnPlayPressed() {
    // Presses alone raise the count; the floating coins are decoration and add nothing.
    ++coins;
    if (coinText) coinText->text = std::to_string(coins);
    Audio::PlayEffect("Coins");
    Haptics::Play(kHapticLightImpact);
    if (playButton) {
        // The pulse may be stopped anywhere between 1 and 1.04. Resetting the scale gives the
        // punch a fixed base, so quick taps cannot make the button creep larger, and the pulse
        // resumes once the punch is done.
        Tween::Kill(*playButton, false);
        playButton->localScale = {1, 1, 1};
        Tween::PunchScale(*playButton, {0.15f, 0.15f, 0}, 0.4f, 8, 0.6f).OnComplete([this] { Breathe(); });
    }
    for (int i = 0; i < 3; ++i) FloatCoin({Random::Range(-140.f, 140.f), -640});
}

void DemoScene::Breathe() {
    if (!playButton) return;
    Tween::Scale(*playButton, {1.04f, 1.04f, 1}, 0.8f).Breathe();
}

void DemoScene::OnTilePressed(Transform& tile) {
    Audio::PlayEffect("TileTap");
    Haptics::Play(kHapticSelection);
    // Ends a punch still running before the next begins. The scale is not reset to 1 as on the
    // play button, because a tile rests at the 1.35 it was built with.
    Tween::Kill(tile, true);
    Tween::PunchScale(tile, {0.25f, 0.25f, 0}, 0.35f, 6, 0.5f);
}

void DemoScene::Inspect(nlohmann::json& out) const {
    out["coins"] = coins;
    out["coinInterval"] = coinInterval;
}
