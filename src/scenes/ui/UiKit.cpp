/*
 * Screens are assembled here from small layers: UiNode makes a placed and sized object, Picture or
 * Label puts one visible component on it, and the larger pieces (buttons, chips, modals, sliders)
 * stack those. Sprites are looked up by name in the shared Sprites catalogue at the moment of the
 * call, so LoadArt and LoadSprites have to run before the pieces that use their art; a name not
 * found then leaves a flat colour or an empty sprite. No state is kept here between calls. The
 * builders return the object or component the caller goes on to wire or update.
 */
#include "scenes/ui/UiKit.h"

#include "engine/platform/Files.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace UiKit {
namespace {
constexpr Vector2 kFullScreen{static_cast<float>(Screen::width), static_cast<float>(Screen::height)};

struct PillArt {
    const char* sprite;
    Color face;
    Color lip;
};

// Green leaves the switch by its break and shares the last return, which also answers for a value
// outside the enum. Leaving out a default lets the compiler warn when a new Pill has no case.
PillArt ArtOf(Pill colour) {
    switch (colour) {
        case Pill::Orange: return {"ButtonOrange", Color(0.96f, 0.62f, 0.25f, 1), Palette::kOrangeDark};
        case Pill::Blue: return {"ButtonBlue", Color(0.3f, 0.62f, 0.9f, 1), Palette::kSkyDark};
        case Pill::Grey: return {"ButtonGrey", Color(0.7f, 0.67f, 0.64f, 1), Palette::kGreyDark};
        case Pill::Green: break;
    }
    return {"ButtonGreen", Palette::kLeaf, Palette::kLeafDark};
}
}  // namespace

Camera* MakeCamera() {
    Camera* camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
    // Half the visible height in world units: 1920 pixels at 192 pixels per unit give 5, so the
    // view is ten units tall. WorldPoint divides by the same pixelsPerUnit, which keeps world
    // sprites lined up with canvas positions.
    camera->orthographicSize = Screen::height / (2 * Screen::pixelsPerUnit);
    camera->backgroundColor = Palette::kCream;
    return camera;
}

Transform& MakeCanvas(const char* name, int sortingOrder) {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    g->transform.size = kFullScreen;
    return g->transform;
}

// The veil is created after the picture so that it lies over it as the later sibling. A veil of
// zero or less adds no object at all.
void Backdrop(Transform& canvas, const char* sprite, float veil) {
    Picture(UiNode("Background", canvas, {0, 0}, kFullScreen), sprite, Palette::kCream);
    if (veil > 0) {
        Image* image = Picture(UiNode("Veil", canvas, {0, 0}, kFullScreen), "WhitePixel");
        // Set after Picture, which applies its colour only when the sprite is missing.
        image->color = Palette::kCream.WithAlpha(veil);
    }
}

// Moves the origin from the corner to the centre and turns y over: on a 1080x1920 screen (0, 0)
// becomes (-540, 960) and (540, 960) becomes (0, 0).
Vector2 CanvasPoint(float px, float py) { return {px - Screen::width / 2.f, Screen::height / 2.f - py}; }

Vector3 WorldPoint(float px, float py) {
    Vector2 c = CanvasPoint(px, py);
    return {c.x / Screen::pixelsPerUnit, c.y / Screen::pixelsPerUnit, 0};
}

const Sprite* SpriteOrNull(const std::string& name) { return Sprites::Has(name) ? Sprites::Get(name) : nullptr; }

void LoadArt() {
    if (!Sprites::loaded()) Sprites::Load(Files::ContentPath());
}

// The probe stands for the whole document, so it must be a name that this document supplies: a
// name already known from elsewhere would skip the load, and one that never appears would repeat
// it on every call.
void LoadSprites(const char* document, const char* probe, const char* origin) {
    if (!Sprites::Has(probe)) Sprites::LoadDocument(document, Files::ContentPath(), origin);
}

GameObject* UiNode(const char* name, Transform& parent, Vector2 position, Vector2 size) {
    GameObject* g = GameObject::Create(name, &parent);
    g->transform.localPosition = {position.x, position.y, 0};
    g->transform.size = size;
    return g;
}

// The fallback tints only when the sprite is missing; a sprite that is found keeps the Image's own
// default colour. A caller that wants a tint in both cases has to set the colour afterwards, as
// FlatRect, Dim and Backdrop do.
Image* Picture(GameObject* g, const std::string& sprite, Color fallback, Taps taps) {
    Image* image = g->AddComponent<Image>();
    image->sprite = SpriteOrNull(sprite);
    if (!image->sprite) image->color = fallback;
    else if (image->sprite->sliced()) image->type = Image::Type::Sliced;
    image->raycastTarget = taps == Taps::Catch;
    return image;
}

Image* FillPicture(GameObject* g, const std::string& sprite, Color fallback, Image::FillMethod method, float amount) {
    Image* image = Picture(g, sprite, fallback);
    // Replaces the Sliced type Picture may have chosen, so it has to come after that call.
    image->type = Image::Type::Filled;
    image->fillMethod = method;
    image->fillAmount = amount;
    return image;
}

Image* PictureSlot(GameObject* g, const std::string& sprite, Taps taps) {
    Image* image = Picture(g, sprite, Palette::kCaramel, taps);
    // Picture has just left the caramel fallback here, and it would tint whatever sprite is
    // assigned later.
    if (!image->sprite) image->color = Color::white();
    return image;
}

Image* FlatRect(GameObject* g, Color color, Taps taps) {
    Image* image = Picture(g, "WhitePixel", color, taps);
    image->color = color;
    return image;
}

Text* Label(GameObject* g, std::string text, int size, Color color, const char* font, int minSize) {
    Text* t = g->AddComponent<Text>();
    t->text = std::move(text);
    t->font = font;
    t->fontSize = size;
    t->color = color;
    t->bestFit = true;
    // Zero leaves the Text's own default minimum in place.
    if (minSize > 0) t->minFontSize = minSize;
    return t;
}

Text* ButtonLabel(GameObject* g, std::string text, int size, Color lip, int minSize) {
    return Outline(Label(g, std::move(text), size, Color::white(), Font::Title, minSize), lip, 4);
}

Text* Outline(Text* text, Color color, float width) {
    text->outline = true;
    text->outlineColor = color;
    text->outlineWidth = width;
    return text;
}

// A missing sprite stays null here, with no flat colour in its place as Picture would give.
SpriteRenderer* WorldSprite(const char* name, Transform* parent, const std::string& sprite, Vector3 at, int order,
                            float scale) {
    GameObject* g = GameObject::Create(name, parent);
    if (parent) g->transform.localPosition = at;
    else g->transform.SetPosition(at);
    g->transform.localScale = {scale, scale, 1};
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->sprite = SpriteOrNull(sprite);
    sr->sortingOrder = order;
    return sr;
}

// A 400x120 pill without an icon has a 360x90 label. With one, the icon is 72 wide and spans x
// -180 to -108; the label narrows to 278 and centres on 41, spanning -98 to 180. That leaves 10
// pixels between the two and 20 at either end. The icon lets taps through, so a press on it still
// lands on the pill's face.
Button* PillButton(const char* name, Transform& parent, Vector2 position, Vector2 size, Pill colour,
                   const std::string& text, int fontSize, const char* icon) {
    const PillArt art = ArtOf(colour);
    GameObject* g = UiNode(name, parent, position, size);
    Picture(g, art.sprite, art.face, Taps::Catch);
    Vector2 labelAt{0, 8};
    Vector2 labelSize{size.x - 40, size.y - 30};
    if (icon) {
        // The icon takes the left end; the label centres in what is left.
        const float iconSize = size.y * 0.6f;
        Picture(UiNode("Icon", g->transform, {-size.x / 2 + 20 + iconSize / 2, 8}, {iconSize, iconSize}), icon);
        labelAt.x = (iconSize + 10) / 2;
        labelSize.x -= iconSize + 10;
    }
    ButtonLabel(UiNode("Label", g->transform, labelAt, labelSize), text, fontSize, art.lip);
    return g->AddComponent<Button>();
}

Button* RoundButton(const char* name, Transform& parent, Vector2 position, float diameter, const char* icon,
                    const char* iconName) {
    GameObject* g = UiNode(name, parent, position, {diameter, diameter});
    Picture(g, "ButtonRound", Palette::kCaramel, Taps::Catch);
    const float iconSize = diameter * 0.65f;
    // The icon is raised slightly off centre: a diameter of 120 gives a 78-pixel icon 5 pixels up.
    Picture(UiNode(iconName, g->transform, {0, diameter / 24}, {iconSize, iconSize}), icon);
    return g->AddComponent<Button>();
}

Button* CloseButton(Transform& parent, Vector2 position) {
    GameObject* g = UiNode("CloseButton", parent, position, {110, 110});
    Picture(g, "CloseButton", Palette::kCoralDeep, Taps::Catch);
    return g->AddComponent<Button>();
}

GameObject* Card(const char* name, Transform& parent, Vector2 centre, Vector2 size) {
    GameObject* card = UiNode(name, parent, centre, size);
    Picture(card, "Panel", Palette::kCream, Taps::Catch);
    return card;
}

Text* Ribbon(Transform& parent, Vector2 at, const std::string& title, Color colour) {
    GameObject* ribbon = UiNode("Header", parent, at, {600, 130});
    Picture(ribbon, "PanelHeader", colour);
    return Label(UiNode("Title", ribbon->transform, {0, 6}, {540, 100}), title, 56, Color::white());
}

Image* Dim(GameObject* g, float alpha) {
    Image* dim = Picture(g, "WhitePixel", Palette::kInk, Taps::Catch);
    dim->color = Palette::kInk.WithAlpha(alpha);
    return dim;
}

// For 2 seconds: the scale overshoots to 1.1 at 0.25 and settles at 0.4, while the alpha is full
// from 0.15 to 1.6 and reaches zero at 2. The keys stay in time order only when `seconds` is above
// 0.55, since the fade starts 0.4 before the end and must follow the fade-in.
AnimationClip PopClip(const char* name, float seconds) {
    AnimationClip clip(name, seconds);
    clip.Scale({{0, {0.3f, 0.3f, 1}}, {0.25f, {1.1f, 1.1f, 1}}, {0.4f, {1, 1, 1}}, {seconds, {1, 1, 1}}})
        .Alpha({{0, 0}, {0.15f, 1}, {seconds - 0.4f, 1}, {seconds, 0}})
        .Active({{0, true}, {seconds, false}});
    return clip;
}

// The dim goes on the root itself and the card is its child, so the card draws over the dim and
// hiding the root hides everything. The root is left active; a modal that should start hidden has
// to be switched off by the caller.
Modal MakeModal(const char* name, Transform& canvas, Vector2 cardCentre, Vector2 cardSize, const std::string& title,
                float dim) {
    Modal modal{};
    modal.root = UiNode(name, canvas, {0, 0}, kFullScreen);
    Dim(modal.root, dim);
    modal.card = Card("Card", modal.root->transform, cardCentre, cardSize);
    modal.title = Ribbon(modal.card->transform, {0, cardSize.y / 2 - 10}, title);
    return modal;
}

// The icon is 6 pixels taller than the pill and hangs over its left end. For a 200x60 chip it is
// 66 wide and centred on -80, spanning -113 to -47; the amount then runs from -47 to 80, so it is
// 127 wide and centred on 16.5.
Text* Chip(const char* name, Transform& parent, Vector2 position, Vector2 size, const char* icon,
           const std::string& amount) {
    GameObject* g = UiNode(name, parent, position, size);
    Picture(g, "HudPill", Palette::kCocoa);
    const float iconSize = size.y + 6;
    const float iconX = -size.x / 2 + 20;
    Picture(UiNode("Icon", g->transform, {iconX, 2}, {iconSize, iconSize}), icon);
    // The amount fills the pill from the icon's right edge to the pill's rounded end.
    const float left = iconX + iconSize / 2;
    const float right = size.x / 2 - 20;
    Text* t = Label(UiNode("Amount", g->transform, {(left + right) / 2, 4}, {right - left, size.y - 10}), amount, 46,
                    Color::white());
    return Outline(t, Palette::kCocoa);
}

Image* ProgressBar(const char* name, Transform& parent, Vector2 position, Vector2 size, Color fill, float amount,
                   Taps taps) {
    GameObject* track = UiNode(name, parent, position, size);
    Picture(track, "ProgressBg", Palette::kSand, taps);
    // The fill has the track's full size, so its amount reads directly as a share of the bar. It
    // lets taps through; `taps` applies to the track alone.
    return FillPicture(UiNode("Fill", track->transform, {0, 0}, size), "ProgressFill", fill,
                       Image::FillMethod::Horizontal, amount);
}

ParticleSettings SparkleSettings(const char* sprite, int burst, float speed, float size, float lifetime) {
    ParticleSettings s;
    s.sprite = SpriteOrNull(sprite);
    // The name is resolved now and the settings keep the result, so art loaded later does not
    // reach settings already made.
    s.burstCount = burst;
    s.startSpeed = speed;
    s.speedJitter = 0.4f;
    s.lifetime = lifetime;
    s.lifetimeJitter = 0.3f;
    s.size = size;
    s.startScale = 1;
    s.endScale = 0.2f;
    return s;
}

// `at` is local to the parent; without one, local and world position are the same, so no branch is
// needed as in WorldSprite.
ParticleSystem* Particles(const char* name, Transform* parent, const ParticleSettings& settings, Vector3 at,
                          const char* layer, int order) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform.localPosition = at;
    auto* p = g->AddComponent<ParticleSystem>();
    p->SetSettings(settings);
    p->sortingLayerName = layer;
    p->sortingOrder = order;
    return p;
}

Slider* VolumeSlider(const char* name, Transform& parent, Vector2 position, Vector2 size) {
    Image* fill = ProgressBar(name, parent, position, size, Palette::kLeafDark, 1, Taps::Catch);
    // ProgressBar returns the fill, so the track is reached as its parent; this relies on the fill
    // being the track's direct child. The Slider goes on the track because that is the part that
    // catches taps, and the handle lets them through to it.
    Transform& track = *fill->transform.parent();
    GameObject* handle = UiNode("Handle", track, {0, 0}, {size.y * 1.65f, size.y * 1.65f});
    Picture(handle, "ButtonRound");
    Slider* slider = track.gameObject.AddComponent<Slider>();
    slider->fillImage = fill;
    slider->handleRect = &handle->transform;
    return slider;
}
}  // namespace UiKit
