#pragma once
// Checks of what a built scene shows, each returning a list of findings (empty: all well), one
// line per finding naming the object by its path. Any scene test can call them after building a
// scene and opening what it wants checked; the accessibility audit runs them over every scene.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/ScreenLocator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Fonts.h"
#include "engine/render/TextMetrics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/TapArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"

namespace UiAudit {

inline std::string Fixed(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

template <class T>
std::vector<T*> All(bool includeInactive) {
    std::vector<T*> out;
    for (Scene* scene : SceneManager::LoadedScenes())
        for (auto& root : scene->roots()) root->GetComponentsInChildren<T>(out, includeInactive);
    return out;
}

// Size of `text` laid out as drawn at `outputScale` output pixels per reference pixel, in reference
// pixels: fonts are rasterised at whole pixel sizes, so a small screen rounds differently.
inline Vector2 Measured(const Text& text, Vector2 box, float outputScale) {
    const int size = TextMetrics::DrawnSize(text, box, outputScale);
    const int pixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * outputScale)));
    TTF_Font* font = Fonts::Get(text.font, pixels);
    if (!font) return {0, 0};
    const int wrap = text.wrap ? std::max(1, static_cast<int>(std::floor(box.x * outputScale))) : 0;
    const TextLayout l = TextMetrics::Layout(font, text.text, wrap, text.lineSpacing,
                                             text.outline
                                                 ? static_cast<int>(std::lround(text.outlineWidth * outputScale))
                                                 : 0);
    return {static_cast<float>(l.width) / outputScale, static_cast<float>(l.height) / outputScale};
}

// Where a text's ink lies in its rectangle (reference pixels, local to the text).
inline Rect InkRect(const Text& text, Vector2 ink) {
    const Rect box = text.transform.LocalRect();
    const int a = static_cast<int>(text.alignment);
    const float x = a % 3 == 0 ? box.x : a % 3 == 1 ? box.x + (box.width - ink.x) / 2 : box.x + box.width - ink.x;
    const float y = a / 3 == 0 ? box.y + box.height - ink.y : a / 3 == 1 ? box.y + (box.height - ink.y) / 2 : box.y;
    return {x, y, ink.x, ink.y};
}

inline Rect WorldRect(const Transform& t, Rect local) {
    const Affine2D m = t.WorldMatrix();
    const Vector2 c[4] = {m.Apply({local.x, local.y}), m.Apply({local.x, local.y + local.height}),
                          m.Apply({local.x + local.width, local.y + local.height}),
                          m.Apply({local.x + local.width, local.y})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The backdrop a text sits on: the nearest UI ancestor that draws an image (a card, a button, a
// ribbon), else the canvas (the screen).
inline const Transform* Backdrop(const Text& text) {
    for (const Transform* t = text.transform.parent(); t; t = t->parent()) {
        const Image* image = t->gameObject.GetComponent<Image>();
        if (image && image->enabled() && image->color.a > 0.05f) return t;
        if (t->gameObject.GetComponent<Canvas>()) return t;
    }
    return nullptr;
}

inline bool Contains(Rect outer, Rect inner, float slack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

// Every text of the loaded scenes (inactive panels too: they are laid out as they open) at the
// current Text::sizeScale on a screen `outputScale` times the reference: a text whose ink is larger
// than its rectangle, or reaches out of the card or button it sits on.
inline std::vector<std::string> TextProblems(float outputScale) {
    std::vector<std::string> found;
    for (Text* text : All<Text>(true)) {
        if (!text->enabled() || text->text.empty() || text->color.a <= 0.01f) continue;
        const Vector2 box = text->transform.size;
        const Vector2 ink = Measured(*text, box, outputScale);
        const std::string where = text->gameObject.Path() + " \"" + text->text.substr(0, 40) + "\"";
        if (ink.x > box.x + 1 || ink.y > box.y + 1) {
            found.push_back(where + ": needs " + Fixed(ink.x) + " x " + Fixed(ink.y) + " in its " + Fixed(box.x) +
                            " x " + Fixed(box.y) + " box");
            continue;
        }
        const Transform* back = Backdrop(*text);
        if (!back || back->gameObject.GetComponent<Canvas>()) continue;
        const Rect inkRect = WorldRect(text->transform, InkRect(*text, ink));
        if (!Contains(UiGeometry::WorldBounds(*back), inkRect, 2))
            found.push_back(where + ": reaches out of " + back->gameObject.Path());
    }
    return found;
}

inline bool Overlap(Rect a, Rect b, float margin = 0) {
    return a.x < b.x + b.width + margin && b.x < a.x + a.width + margin && a.y < b.y + b.height + margin &&
           b.y < a.y + a.height + margin;
}

inline bool OnScreen(Rect r) { return Overlap(r, {0, 0, 1080, 1920}); }

// The modal layer an object belongs to: its nearest ancestor with an active "Dim" child (the
// screen-wide veil a modal panel lays over what is below), else none.
inline const Transform* ModalLayer(const Transform& t) {
    for (const Transform* p = t.parent(); p; p = p->parent())
        for (auto& c : p->children())
            if (c->name == "Dim" && c->activeInHierarchy()) return p;
    return nullptr;
}

// Open cards and panels (active objects named "...Card" or "...Panel" that draw an image and show on
// the screen) that overlap one another, neither inside the other, in the same modal layer (a
// modal's card over the veiled screen below it is meant to cover it).
inline std::vector<std::string> PanelOverlaps() {
    std::vector<const Image*> cards;
    for (Image* image : All<Image>(false)) {
        const std::string& name = image->gameObject.name;
        const bool card = name.ends_with("Card") || name.ends_with("Panel");
        if (card && image->enabled() && image->color.a > 0.05f && OnScreen(UiGeometry::WorldBounds(image->transform)))
            cards.push_back(image);
    }
    std::vector<std::string> found;
    for (size_t i = 0; i < cards.size(); ++i)
        for (size_t j = i + 1; j < cards.size(); ++j) {
            const Transform& a = cards[i]->transform;
            const Transform& b = cards[j]->transform;
            if (a.IsChildOf(&b) || b.IsChildOf(&a) || ModalLayer(a) != ModalLayer(b)) continue;
            if (Overlap(UiGeometry::WorldBounds(a), UiGeometry::WorldBounds(b)))
                found.push_back(a.gameObject.Path() + " overlaps " + b.gameObject.Path());
        }
    return found;
}

struct TapTarget {
    std::string path;
    Rect rect;  // reference screen pixels
    bool tile;
};

inline Vector2 Centre(Rect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// The tap areas a player can use now: interactable buttons and enabled world tap areas that a
// finger on their centre reaches (not covered, not in a faded or hidden panel).
inline std::vector<TapTarget> TapTargets() {
    std::vector<TapTarget> out;
    for (Button* b : All<Button>(false)) {
        if (!b->enabled() || !b->interactable) continue;
        // What takes the button's taps: its own rectangle and every tap-taking graphic under it.
        Rect r = UiGeometry::WorldBounds(b->transform);
        std::vector<Graphic*> graphics;
        b->gameObject.GetComponentsInChildren<Graphic>(graphics);
        for (const Graphic* g : graphics) {
            if (!g->raycastTarget || !g->enabled() || g->gameObject.GetComponent<Button>() != nullptr) continue;
            const Rect c = UiGeometry::WorldBounds(g->transform);
            const float x0 = std::min(r.x, c.x), y0 = std::min(r.y, c.y);
            r = {x0, y0, std::max(r.x + r.width, c.x + c.width) - x0, std::max(r.y + r.height, c.y + c.height) - y0};
        }
        if (!OnScreen(r) || r.width <= 0 || r.height <= 0) continue;
        const GameObject* hit = Input::RaycastUI(Centre(r));
        if (!hit || !(hit == &b->gameObject || hit->transform.IsChildOf(&b->transform))) continue;
        out.push_back({b->gameObject.Path(), r, false});
    }
    for (TapArea* t : All<TapArea>(false)) {
        if (!t->enabled()) continue;
        const Vector3 s = t->transform.lossyScale();
        const Vector3 c = t->transform.TransformPoint({t->offset.x, t->offset.y, 0});
        const float hw = std::fabs(t->size.x * s.x) / 2, hh = std::fabs(t->size.y * s.y) / 2;
        auto lo = ScreenLocator::WorldToCanvas({c.x - hw, c.y - hh});
        auto hi = ScreenLocator::WorldToCanvas({c.x + hw, c.y + hh});
        if (!lo || !hi) continue;
        const Rect r{std::min(lo->x, hi->x), std::min(lo->y, hi->y), std::fabs(hi->x - lo->x),
                     std::fabs(hi->y - lo->y)};
        if (!OnScreen(r) || Input::RaycastUI(Centre(r)) || Input::TapAreaAt(Centre(r)) != t) continue;
        out.push_back({t->gameObject.Path(), r, t->gameObject.name == "Tile"});
    }
    return out;
}

// Tap areas smaller than `minSize` on a side, or nearer than `minGap` to another one they do not
// overlap (tiles of the field are packed by design and are only measured for size).
inline std::vector<std::string> TapProblems(float minSize = 96, float minGap = 16) {
    const std::vector<TapTarget> targets = TapTargets();
    std::vector<std::string> found;
    for (const TapTarget& t : targets)
        if (t.rect.width + 0.5f < minSize || t.rect.height + 0.5f < minSize)
            found.push_back(t.path + ": " + Fixed(t.rect.width) + " x " + Fixed(t.rect.height) + " px");
    for (size_t i = 0; i < targets.size(); ++i)
        for (size_t j = i + 1; j < targets.size(); ++j) {
            const TapTarget& a = targets[i];
            const TapTarget& b = targets[j];
            if (a.tile && b.tile) continue;
            if (Overlap(a.rect, b.rect)) continue;  // one inside the other, or stacked: the topmost takes it
            if (Overlap(a.rect, b.rect, minGap))
                found.push_back(a.path + " is within " + Fixed(minGap) + " px of " + b.path);
        }
    return found;
}

}  // namespace UiAudit
