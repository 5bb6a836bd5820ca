/*
 * Helpers that keep no state of their own and build on one another. A scene calls MakeCamera and
 * MakeCanvas, passes the returned transform to Node, and dresses the nodes with Picture and Label;
 * PillButton combines these into a finished control. Nodes made later under the same parent are
 * drawn on top, so the order of calls sets the layering.
 */
#pragma once
// Small building blocks of the scene builders: UI nodes, pictures from the art kit with a flat-colour
// fallback, and text in the game's fonts.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace ShellUi {
// Declared inline so that the scene sources including this header share one definition of each
// colour.
inline constexpr Color kCream = Color(1.0f, 0.965f, 0.902f, 1);
inline constexpr Color kCocoa = Color(0.42f, 0.267f, 0.157f, 1);
inline constexpr Color kInk = Color(0.29f, 0.18f, 0.118f, 1);
inline constexpr Color kCaramel = Color(0.788f, 0.541f, 0.306f, 1);
inline constexpr Color kCoralDeep = Color(0.878f, 0.4f, 0.298f, 1);
inline constexpr Color kLeafDark = Color(0.227f, 0.541f, 0.208f, 1);
inline constexpr Color kOrangeDark = Color(0.72f, 0.42f, 0.12f, 1);

// Null means the sprite is not registered; Picture then falls back to a flat colour.
inline const Sprite* SpriteOrNull(const char* name) { return Sprites::Has(name) ? Sprites::Get(name) : nullptr; }

inline GameObject* Node(const char* name, Transform& parent, Vector2 position, Vector2 size) {
    GameObject* g = GameObject::Create(name, &parent);
    // The position is relative to the parent, so moving a card moves whatever was built on it.
    g->transform.localPosition = {position.x, position.y, 0};
    g->transform.size = size;
    return g;
}

inline Image* Picture(GameObject* g, const char* sprite, Color fallback = kCaramel) {
    Image* image = g->AddComponent<Image>();
    image->sprite = SpriteOrNull(sprite);
    // The fallback does not tint a sprite that was found. Callers that need a colour either way
    // set it on the returned image.
    if (!image->sprite) image->color = fallback;
    else if (image->sprite->sliced()) image->type = Image::Type::Sliced;
    return image;
}

inline Text* Label(GameObject* g, std::string text, const char* font, int size, Color color) {
    Text* t = g->AddComponent<Text>();
    t->text = std::move(text);
    t->font = font;
    t->fontSize = size;
    t->color = color;
    return t;
}

// A pill button with a label; the label's outline matches the button's lip.
inline Button* PillButton(const char* name, Transform& parent, Vector2 position, Vector2 size, const char* sprite,
                          const std::string& text, Color lip, int fontSize = 64) {
    GameObject* g = Node(name, parent, position, size);
    Picture(g, sprite);
    // The label box is inset from the button: a 600 by 200 button gets a 560 by 170 box, raised by
    // 8 to sit on the pill's face above its lip.
    Text* label = Label(Node("Label", g->transform, {0, 8}, {size.x - 40, size.y - 30}), text, "Comfortaa-Bold",
                        fontSize, Color::white());
    label->outline = true;
    label->outlineColor = lip;
    label->outlineWidth = 4;
    // Lets longer captions be fitted to the box instead of spilling over the button's edge.
    label->bestFit = true;
    // Returned without a listener; the caller adds its own to onClick.
    return g->AddComponent<Button>();
}

inline Transform& MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    g->transform.size = {1080, 1920};
    // Returns the transform, since that is what Node takes as a parent; components can still be
    // added through its gameObject.
    return g->transform;
}

inline void MakeCamera() {
    Camera* camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
    camera->orthographicSize = 5;
    // The same cream is the fallback in Backdrop, so a missing background picture leaves no odd
    // colour.
    camera->backgroundColor = kCream;
}

// A full-screen background picture with a soft cream veil so that panels read well over it.
inline void Backdrop(Transform& canvas, const char* sprite, float veil) {
    GameObject* bg = Node("Background", canvas, {0, 0}, {1080, 1920});
    Picture(bg, sprite, kCream)->raycastTarget = false;
    // A veil of 0 or less adds no node. Otherwise the value becomes the cream's alpha, so 0.3 lays
    // 30 percent cream over the picture.
    if (veil > 0) {
        GameObject* v = Node("Veil", canvas, {0, 0}, {1080, 1920});
        Image* image = Picture(v, "WhitePixel", kCream);
        image->color = Color(kCream.r, kCream.g, kCream.b, veil);
        image->raycastTarget = false;
    }
}
}  // namespace ShellUi
