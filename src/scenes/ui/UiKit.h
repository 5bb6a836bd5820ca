#pragma once
// The building blocks every scene builder makes its screens from, so that screens look and behave
// alike. Positions and sizes are canvas pixels of the 1080x1920 reference screen, relative to the
// parent's centre (y up); art-kit layouts give points from the top-left (y down): convert those with
// CanvasPoint and WorldPoint.
//
// Taps: a Picture lets taps through unless it is asked to catch them; the kit's buttons, cards and
// dims catch them, so whatever sits behind a card or a dim is out of play.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/AnimationClip.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/Palette.h"

class Slider;
class SpriteRenderer;
struct Sprite;

namespace UiKit {
// The game's fonts by their role.
namespace Font {
inline constexpr const char* Title = "Comfortaa-Bold";   // titles, numbers, buttons
inline constexpr const char* Body = "Quicksand-Bold";    // sentences
inline constexpr const char* Fine = "Quicksand-Medium";  // hints and tips
}  // namespace Font

enum class Taps { Pass, Catch };
// The three pill colours of the art kit, each with the lip its label's outline matches.
enum class Pill { Green, Orange, Blue, Grey };

// The scene's camera (ten world units tall, cream behind everything) and a full-screen canvas.
Camera* MakeCamera();
Transform& MakeCanvas(const char* name = "Canvas", int sortingOrder = 0);
// A full-screen background picture with a cream veil of `veil` opacity so that panels read over it.
void Backdrop(Transform& canvas, const char* sprite, float veil);

// An art-kit point (pixels from the screen's top-left, y down) in canvas-local pixels and in world
// units under the camera of MakeCamera.
Vector2 CanvasPoint(float px, float py);
Vector3 WorldPoint(float px, float py);

// The sprite of that name, or null when the catalogue lacks it.
const Sprite* SpriteOrNull(const std::string& name);
// Loads the art kit's sprite catalogue unless it is loaded.
void LoadArt();
// Adds the sprites of a small catalogue document (emoji icons of one screen) unless `probe` is known.
void LoadSprites(const char* document, const char* probe, const char* origin);

// An empty UI object under `parent`.
GameObject* UiNode(const char* name, Transform& parent, Vector2 position, Vector2 size);
// A picture on `g`, nine-sliced when its sprite is; a flat `fallback` rectangle when the sprite is missing.
Image* Picture(GameObject* g, const std::string& sprite, Color fallback = Palette::kCaramel, Taps taps = Taps::Pass);
// A picture that shows a share of itself (Image::fillAmount) along `method`.
Image* FillPicture(GameObject* g, const std::string& sprite, Color fallback, Image::FillMethod method,
                   float amount = 1);
// A picture whose sprite may come later (an item's or a pack's picture): untinted, so that the
// sprite given later shows in its own colours.
Image* PictureSlot(GameObject* g, const std::string& sprite, Taps taps = Taps::Pass);
// A flat rectangle of `color` (rules, list backgrounds, strike lines).
Image* FlatRect(GameObject* g, Color color, Taps taps = Taps::Pass);
// Text on `g`, shrunk to fit its rectangle when it would not (down to `minSize` when given).
Text* Label(GameObject* g, std::string text, int size, Color color, const char* font = Font::Title, int minSize = 0);
// White text outlined in a button's lip colour, as every button label reads.
Text* ButtonLabel(GameObject* g, std::string text, int size, Color lip, int minSize = 0);
// Outlines `text` (white text on art reads with an outline of the colour beneath it).
Text* Outline(Text* text, Color color, float width = 3);
// A picture in the world (not on a canvas): at `at` in `parent`, or in world space without one.
SpriteRenderer* WorldSprite(const char* name, Transform* parent, const std::string& sprite, Vector3 at, int order,
                            float scale = 1);

// A pill button with a white outlined label, and an icon left of the label when `icon` is given.
Button* PillButton(const char* name, Transform& parent, Vector2 position, Vector2 size, Pill colour,
                   const std::string& text, int fontSize, const char* icon = nullptr);
// A round button with an icon in its middle, the icon object named `iconName`.
Button* RoundButton(const char* name, Transform& parent, Vector2 position, float diameter, const char* icon,
                    const char* iconName = "Icon");
// The round close cross; on a card it sits at the top-right corner, {width / 2 - 40, height / 2 - 30}.
Button* CloseButton(Transform& parent, Vector2 position);

// A cream card that catches the taps that land on it.
GameObject* Card(const char* name, Transform& parent, Vector2 centre, Vector2 size);
// A ribbon title ("Header", its text "Title") at `at` in `parent`; over a card it sits 10 pixels
// below the card's top edge, {0, height / 2 - 10}.
Text* Ribbon(Transform& parent, Vector2 at, const std::string& title, Color colour = Palette::kCoralDeep);
// Dims the whole of `g` with ink at `alpha` and catches every tap on it.
Image* Dim(GameObject* g, float alpha);
// An announcement's clip `name` of `seconds`: it pops in with a bounce, holds, and fades away,
// inactive at its end.
AnimationClip PopClip(const char* name, float seconds);
// A full-screen panel that dims the screen, with a titled card.
struct Modal {
    GameObject* root;
    GameObject* card;
    Text* title;
};
Modal MakeModal(const char* name, Transform& canvas, Vector2 cardCentre, Vector2 cardSize, const std::string& title,
                float dim = 0.55f);

// A counter chip: the HUD pill with an icon at its left end and its amount ("Amount") in white.
Text* Chip(const char* name, Transform& parent, Vector2 position, Vector2 size, const char* icon,
           const std::string& amount);
// A horizontal bar: the track `name` and its "Fill" child filled to `amount`; returns the fill.
Image* ProgressBar(const char* name, Transform& parent, Vector2 position, Vector2 size, Color fill, float amount,
                   Taps taps = Taps::Pass);
// A volume slider on a progress bar, with a round handle.
Slider* VolumeSlider(const char* name, Transform& parent, Vector2 position, Vector2 size);

// The burst every builder starts from: jittered speed and lifetime, shrinking to a fifth as it fades.
ParticleSettings SparkleSettings(const char* sprite, int burst, float speed, float size, float lifetime);
// A particle system on a new object under `parent` (a root when null), drawn at `order` in `layer`.
ParticleSystem* Particles(const char* name, Transform* parent, const ParticleSettings& settings, Vector3 at = {},
                          const char* layer = "Default", int order = 0);
}  // namespace UiKit
