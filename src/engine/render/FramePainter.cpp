/*
 * Paints a frame in two stages: Walk goes through the loaded scenes and records fills, copies and
 * triangle lists in frame_, and Replay then sends that record to SDL in the same order. Between
 * the two, Compare can match the new record against last_, the one before it, so an unchanged
 * frame is skipped and a small change is redrawn inside damage_ alone. Clip, draw colour and draw
 * blend are pending state stamped on the draws that follow, while texture state also goes to SDL
 * at once. Paint ties the order together: it clears frame_ before Walk and swaps it with last_ at
 * the end.
 */
#include "engine/render/FramePainter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

namespace {
// Clamping comes before the cast so that an out-of-range colour saturates instead of wrapping. The
// product is rounded, not cut: 0.5 gives 127.5 and so 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.f)); }
SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }
Color Faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// The tolerance is relative to the larger diagonal term, so the answer does not depend on the
// zoom: at scale 2 an off-diagonal term may reach 2e-5. Mirrored matrices pass. A pure quarter
// turn fails, since its diagonal is near zero.
bool AxisAligned(const Affine2D& m) {
    float s = std::max(std::fabs(m.a), std::fabs(m.d));
    return std::fabs(m.b) <= 1e-5f * s && std::fabs(m.c) <= 1e-5f * s;
}

Affine2D Translate(Vector2 p) { return {1, 0, 0, 1, p.x, p.y}; }
Affine2D RotateScale(float degrees, float scale) {
    float r = degrees * Mathf::Deg2Rad, cs = std::cos(r) * scale, sn = std::sin(r) * scale;
    return {cs, sn, -sn, cs, 0, 0};
}

// A picture of one colour (a white pixel stretched into a veil) is drawn as a fill of that colour: a
// fill costs less than a scaled copy, and a clip cuts it exactly.
void FlattenUniform(const SpriteAtlas::Region*& region, Color& color) {
    // No region already means a solid colour, so the colour is left as it came.
    if (!region || !region->uniform) return;
    const SDL_Color t = region->texel;
    color = {color.r * t.r / 255.f, color.g * t.g / 255.f, color.b * t.b / 255.f, color.a * t.a / 255.f};
    // The null region sends the caller down its untextured path. Both arguments are the caller's
    // own variables, so the atlas entry is not changed.
    region = nullptr;
}

// SDL's software renderer takes a triangle's texture coordinate back to a texel by truncating it; the
// middle of the texel comes back as that texel whatever the texture's size.
float TexCoord(float texel, int size) { return (std::floor(texel) + 0.5f) / static_cast<float>(size); }

// One thing to draw in the world pass: sprite or particles is set, not both. The pointers are
// borrowed from the scene, so the list must not outlive the walk that built it.
struct WorldItem {
    int layer = 0, order = 0;
    const SpriteRenderer* sprite = nullptr;
    const ParticleSystem* particles = nullptr;
    Affine2D matrix;
};

// Gathers drawables depth first, parent before children. That order matters later: the sort in
// Walk is stable, so items of equal layer and order keep it.
void CollectWorld(GameObject& g, const Affine2D& parent, std::vector<WorldItem>& items, std::vector<Canvas*>& canvases,
                  std::vector<Affine2D>& canvasParents) {
    Affine2D m = parent * g.transform.LocalMatrix();
    // Looks for a canvas before collecting anything, so a sprite that sits on the canvas object
    // itself stays out of the world list too.
    for (auto& c : g.components()) {
        if (auto* canvas = dynamic_cast<Canvas*>(c.get())) {
            // A canvas and everything under it belong to the UI pass.
            if (canvas->enabled()) {
                canvases.push_back(canvas);
                // The parent's matrix is kept, not m: PaintCanvas multiplies by the object's own
                // local matrix, and m would apply it twice. Both vectors grow together, so an
                // index means the same canvas in each.
                canvasParents.push_back(parent);
            }
            // Returning even for a disabled canvas hides its whole subtree rather than letting it
            // fall into the world pass.
            return;
        }
    }
    for (auto& c : g.components()) {
        // A disabled component is left out by itself; the object's children are still visited.
        if (!c->enabled()) continue;
        if (auto* s = dynamic_cast<SpriteRenderer*>(c.get())) {
            items.push_back({s->sortingLayer(), s->sortingOrder, s, nullptr, m});
        } else if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) {
            items.push_back({p->sortingLayer(), p->sortingOrder, nullptr, p, m});
        }
    }
    for (auto& child : g.transform.children())
        if (child->activeSelf()) CollectWorld(*child, m, items, canvases, canvasParents);
}
}  // namespace

FramePainter::FramePainter(SDL_Renderer* renderer, int outputWidth, int outputHeight, bool useWorker)
    : renderer_(renderer), useWorker_(useWorker) {
    // The order counts: the scale comes from the viewport's height, and the atlas and text
    // renderer are built from the scale. Sprites are rasterised at no more than 2, text at the
    // full scale, so at scale 3 the atlas uses 2 and the text 3.
    viewport_ = Letterbox(outputWidth, outputHeight);
    scale_ = static_cast<float>(viewport_.h) / Screen::height;
    atlas_ = std::make_unique<SpriteAtlas>(renderer_, std::min(scale_, 2.f), useWorker_);
    text_ = std::make_unique<TextRenderer>(renderer_, scale_);
}

SDL_Rect FramePainter::Letterbox(int w, int h) {
    // The largest 9:16 box that fits, centred.
    if (static_cast<long>(w) * Screen::height > static_cast<long>(h) * Screen::width) {
        // With a 9:16 reference, an output of 1920 by 1080 gives a width of 607.5, rounded to 608,
        // and a left bar of (1920 - 608) / 2 = 656 pixels.
        int vw = static_cast<int>(std::lround(static_cast<double>(h) * Screen::width / Screen::height));
        return {(w - vw) / 2, 0, vw, h};
    }
    // Here the output is at least as tall as the reference shape, so the full width is used and
    // the bars lie above and below.
    int vh = static_cast<int>(std::lround(static_cast<double>(w) * Screen::height / Screen::width));
    return {0, (h - vh) / 2, w, vh};
}

void FramePainter::Resize(int outputWidth, int outputHeight) {
    viewport_ = Letterbox(outputWidth, outputHeight);
    scale_ = static_cast<float>(viewport_.h) / Screen::height;
    float rasterScale = std::min(scale_, 2.f);
    float ratio = rasterScale / atlas_->rasterScale();
    // Small size changes keep the rasterised pictures and let drawing scale them: going from 1.0
    // to 1.2 keeps the atlas, going to 1.3 builds a new one.
    if (ratio < 0.8f || ratio > 1.25f) {
        // Read before the old atlas is destroyed by the assignment below, so the setting carries
        // over to the new one.
        const bool spread = atlas_->spreadOverFrames;
        atlas_ = std::make_unique<SpriteAtlas>(renderer_, rasterScale, useWorker_);
        atlas_->spreadOverFrames = spread;
        text_ = std::make_unique<TextRenderer>(renderer_, scale_);
    }
}

void FramePainter::ApplyClip(const Clip& c) {
    // Drops a request that equals the clip in force. When both are off, the rectangles carry no
    // meaning and are not compared.
    if (c.on == applied_.on && (!c.on || SDL_RectEquals(&c.rect, &applied_.rect))) return;
    SdlClip(c.on ? &c.rect : nullptr);
    applied_ = c;
}

// Returns false when the new record matches the last one and nothing was replayed; otherwise the
// frame was drawn, whole or in part. Without onlyIfChanged no comparison is made and the frame is
// drawn whole.
bool FramePainter::Paint(bool onlyIfChanged) {
    atlas_->BeginFrame();
    stats_ = {};
    paintedArea_ = static_cast<long>(viewport_.w) * viewport_.h;
    frame_.Clear();
    // Taken before Walk because Record stamps this time on each draw.
    frameMs_ = Time::realtimeSinceStartup * 1000;
    Walk();
    partial_ = false;
    painted_.clear();
    pixelIntervalMs_ = 0;
    bool whole = true;
    if (onlyIfChanged && haveLast_) {
        if (!Compare(whole)) {
            // The new record replaces the old one even though nothing was drawn: Compare has
            // carried the movement times over to it. The infinite interval says that nothing is
            // moving.
            std::swap(frame_, last_);
            paintedArea_ = 0;
            pixelIntervalMs_ = std::numeric_limits<double>::infinity();
            text_->EndFrame();
            return false;
        }
        // Most of a software frame is filling pixels: a small change is drawn inside its own rectangles.
        if (!whole && partialRedraw_) {
            // Settling makes the rectangles disjoint, so their areas can simply be added up below
            // without counting a pixel twice.
            SettleDamage();
            long area = 0;
            for (const SDL_Rect& r : damage_) area += static_cast<long>(r.w) * r.h;
            // Written in whole numbers for "less than 60 percent": with a viewport of 1,000,000
            // pixels, damage of 600,000 is already drawn as a whole frame.
            partial_ = area * 10 < paintedArea_ * 6;
            if (partial_) paintedArea_ = area, painted_ = damage_;
        }
    }
    Replay();
    partial_ = false;
    // After Replay, which reads vertices and indices out of frame_.
    std::swap(frame_, last_);
    // The record serves as a basis for comparison only when this call was itself made with
    // onlyIfChanged. After an unconditional paint the next conditional one therefore draws the
    // whole frame.
    haveLast_ = onlyIfChanged;
    text_->EndFrame();
    return true;
}

// Tells how far a draw moved between two records: 0 for no change, a positive distance in pixels
// when only its place or size differs, and -1 when anything else does. Compare relies on this
// three-way answer.
float FramePainter::Difference(const Op& a, const Frame& fa, const Op& b, const Frame& fb) {
    // `whole` follows from the sizes, which a move may change.
    if (a.kind != b.kind || a.texture != b.texture || a.tag != b.tag || a.flip != b.flip || a.clipOn != b.clipOn ||
        a.hasSrc != b.hasSrc || a.blend != b.blend)
        return -1;
    if (std::memcmp(&a.color, &b.color, sizeof a.color) != 0) return -1;
    if (a.clipOn && !SDL_RectEquals(&a.clip, &b.clip)) return -1;
    if (a.hasSrc && !SDL_RectEquals(&a.src, &b.src)) return -1;
    if (a.kind != Op::Geometry) {
        if (SDL_RectEquals(&a.dst, &b.dst)) return 0;
        // The distance is the largest step of the four edges, so growth counts as movement: a box
        // at x 10 whose width goes from 20 to 25 has moved 5, by its right edge.
        int d = std::max(std::abs(a.dst.x - b.dst.x), std::abs(a.dst.y - b.dst.y));
        d = std::max(d, std::abs(a.dst.x + a.dst.w - b.dst.x - b.dst.w));
        return static_cast<float>(std::max(d, std::abs(a.dst.y + a.dst.h - b.dst.y - b.dst.h)));
    }
    // Indices count from the draw's own first vertex, so they can be compared directly even when
    // earlier draws have shifted its place in the frame's arrays.
    if (a.vertexCount != b.vertexCount || a.indexCount != b.indexCount ||
        std::memcmp(fa.indices.data() + a.indexAt, fb.indices.data() + b.indexAt, a.indexCount * sizeof(int)) != 0)
        return -1;
    const SDL_Vertex* va = fa.vertices.data() + a.vertexAt;
    const SDL_Vertex* vb = fb.vertices.data() + b.vertexAt;
    if (std::memcmp(va, vb, a.vertexCount * sizeof(SDL_Vertex)) == 0) return 0;
    float d = 0;
    for (uint32_t k = 0; k < a.vertexCount; ++k) {
        if (std::memcmp(&va[k].color, &vb[k].color, sizeof va[k].color) != 0 ||
            va[k].tex_coord.x != vb[k].tex_coord.x || va[k].tex_coord.y != vb[k].tex_coord.y)
            return -1;
        d = std::max(
            {d, std::fabs(va[k].position.x - vb[k].position.x), std::fabs(va[k].position.y - vb[k].position.y)});
    }
    // The vertices are known to differ in their bytes here, yet the distance may still be 0, as
    // with 0.0 against -0.0. The floor keeps that from reading as unchanged and keeps
    // PixelInterval from dividing by zero.
    return std::max(d, 1e-6f);
}

// Estimates how many milliseconds the draw takes to travel one pixel and notes in a when it moved.
// It needs a positive distance from Difference. For triangles, half a pixel after 16 ms gives 32
// ms per pixel.
double FramePainter::PixelInterval(Op& a, const Op& b, float moved, double now) {
    if (a.kind == Op::Geometry) {
        // Its corners move by fractions of a pixel: the speed is the move over the time since the last one.
        a.movedAt[0] = now;
        return (now - b.movedAt[0]) / moved;
    }
    // Each edge of a box steps a whole pixel at a time, each at its own moment.
    const int ea[4] = {a.dst.x, a.dst.y, a.dst.x + a.dst.w, a.dst.y + a.dst.h};
    const int eb[4] = {b.dst.x, b.dst.y, b.dst.x + b.dst.w, b.dst.y + b.dst.h};
    double interval = std::numeric_limits<double>::infinity();
    for (int e = 0; e < 4; ++e) {
        if (ea[e] == eb[e]) {
            // An edge that stood still keeps its older time. If it last stepped at 1000 ms and
            // steps one pixel at 1100 ms, it gets 100 ms per pixel however many frames were
            // painted in between.
            a.movedAt[e] = b.movedAt[e];
            continue;
        }
        a.movedAt[e] = now;
        // The fastest edge decides. At least one edge differs here, so the result is finite.
        interval = std::min(interval, (now - b.movedAt[e]) / std::abs(ea[e] - eb[e]));
    }
    return interval;
}

// Pairs the draws of both records one by one and collects the places that changed. Returns whether
// anything did. On the early exits whole stays true, because damage_ is then incomplete and must
// not guide a partial redraw.
bool FramePainter::Compare(bool& whole) {
    whole = true;
    damage_.clear();
    pixelIntervalMs_ = 0;
    // With a different number of draws the pairing below would no longer hold. The interval stays
    // at 0 for this case.
    if (frame_.draws != last_.draws) return true;
    // Once the changes span most of the picture, the whole frame is drawn: finding the rest would cost
    // more than it saves.
    const long limit = static_cast<long>(viewport_.w) * viewport_.h * 6 / 10;
    SDL_Rect span{0, 0, 0, 0};
    bool changed = false;
    // Adds a box and tells whether to give up. The test uses the bounding box of all changes, not
    // their sum, so two small changes in opposite corners also lead to a whole frame.
    auto add = [&](const SDL_Rect& box) {
        if (box.w <= 0 || box.h <= 0) return false;
        damage_.push_back(box);
        if (span.w <= 0) span = box;
        else SDL_UnionRect(&span, &box, &span);
        return static_cast<long>(span.w) * span.h >= limit;
    };
    const double now = Time::realtimeSinceStartup * 1000;
    double interval = std::numeric_limits<double>::infinity();
    std::vector<Op>& ops = frame_.ops;
    const std::vector<Op>& was = last_.ops;
    size_t j = 0;
    for (size_t i = 0; i < ops.size(); ++i) {
        Op& a = ops[i];
        // Texture state needs no comparison of its own, since each textured draw carries the
        // colour and blend it was recorded with.
        if (a.kind == Op::TextureMod || a.kind == Op::TextureBlend) continue;
        while (was[j].kind == Op::TextureMod || was[j].kind == Op::TextureBlend) ++j;
        // This index stays in range, as does the skip above, because both records hold the same
        // number of draws.
        const Op& b = was[j++];
        float moved = Difference(a, frame_, b, last_);
        if (moved == 0) {
            // An unchanged draw inherits its movement times; otherwise the time Record gave it
            // would make a resting draw look as if it had just moved.
            std::copy(b.movedAt, b.movedAt + 4, a.movedAt);
            continue;
        }
        changed = true;
        // A change of content has no speed, so the interval drops to 0, meaning the picture may
        // differ at once.
        if (moved < 0 || a.kind == Op::Clear) interval = 0;
        else interval = std::min(interval, PixelInterval(a, b, moved, now));
        if (a.kind == Op::Clear || b.kind == Op::Clear) return true;
        // Both places are damaged: the new one to show the draw, the old one to bring back what
        // lay beneath it.
        if (add(a.box) || add(b.box)) return true;
    }
    pixelIntervalMs_ = interval;
    // Reached only after the last draw has been compared, so damage_ is complete from here on.
    whole = false;
    return changed;
}

// Sends frame_ to SDL in recorded order. In a partial redraw each draw is repeated for the damaged
// rectangles it touches, with the clip cut to each in turn. The clip last given to SDL is
// remembered so that equal ones are not set again.
void FramePainter::Replay() {
    sdlClipOn_ = false;
    sdlClip_ = {0, 0, 0, 0};
    SDL_RenderSetClipRect(renderer_, nullptr);
    for (const Op& op : frame_.ops) {
        switch (op.kind) {
            case Op::TextureMod:
                // Walk has already set this state, but SDL then holds only the last value. A
                // texture drawn twice with different tints needs each value restored just before
                // its draw.
                SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
                SDL_SetTextureAlphaMod(op.texture, op.color.a);
                continue;
            case Op::TextureBlend: SDL_SetTextureBlendMode(op.texture, op.blend); continue;
            case Op::Clear:
                // In a partial redraw the background fill covers the damaged rectangles.
                if (partial_) continue;
                SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b, op.color.a);
                SDL_RenderClear(renderer_);
                continue;
            default: break;
        }
        if (op.kind == Op::Fill) {
            SDL_SetRenderDrawBlendMode(renderer_, op.blend);
            SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b, op.color.a);
        }
        if (!partial_) {
            if (op.clipOn != sdlClipOn_ || (op.clipOn && !SDL_RectEquals(&op.clip, &sdlClip_))) {
                // A whole frame uses the clip exactly as it was recorded with the draw.
                SDL_RenderSetClipRect(renderer_, op.clipOn ? &op.clip : nullptr);
                sdlClipOn_ = op.clipOn;
                sdlClip_ = op.clip;
            }
            ReplayDraw(op);
            continue;
        }
        if (op.box.w <= 0 || op.box.h <= 0) continue;
        for (const SDL_Rect& r : damage_) {
            if (!SDL_HasIntersection(&op.box, &r)) continue;
            // The recorded box lies inside the draw's clip, so the clip cut to the rectangle is not empty.
            SDL_Rect cut = r;
            // Without a recorded clip the damaged rectangle alone limits the draw, which is what
            // cut already holds.
            if (op.clipOn && !SDL_IntersectRect(&op.clip, &r, &cut)) continue;
            if (!sdlClipOn_ || !SDL_RectEquals(&cut, &sdlClip_)) {
                SDL_RenderSetClipRect(renderer_, &cut);
                sdlClipOn_ = true;
                sdlClip_ = cut;
            }
            ReplayDraw(op);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void FramePainter::ReplayDraw(const Op& op) {
    switch (op.kind) {
        case Op::Fill: SDL_RenderFillRect(renderer_, &op.dst); break;
        case Op::Copy:
            // An unmirrored copy must stay a plain copy, because SdlCopy judges from the flip
            // whether cutting it would change its texels.
            if (op.flip == SDL_FLIP_NONE) SDL_RenderCopy(renderer_, op.texture, op.hasSrc ? &op.src : nullptr, &op.dst);
            else
                SDL_RenderCopyEx(renderer_, op.texture, op.hasSrc ? &op.src : nullptr, &op.dst, 0, nullptr,
                                 static_cast<SDL_RendererFlip>(op.flip));
            break;
        case Op::Geometry:
            // The pointers lead into the frame's shared arrays at this draw's offsets, so the
            // indices still count from its own first vertex.
            SDL_RenderGeometry(renderer_, op.texture, frame_.vertices.data() + op.vertexAt,
                               static_cast<int>(op.vertexCount), frame_.indices.data() + op.indexAt,
                               static_cast<int>(op.indexCount));
            break;
        default: break;
    }
}

void FramePainter::AddDamage(const SDL_Rect& box) {
    if (box.w > 0 && box.h > 0) damage_.push_back(box);
}

// Repeats until no two rectangles overlap and each draw marked whole is either inside one
// rectangle or touches none. It ends because merging lowers the count and widening goes no further
// than the union with boxes already recorded.
void FramePainter::SettleDamage() {
    // Beyond a few rectangles the bookkeeping costs more than the pixels it saves.
    constexpr size_t kMaxRects = 12;
    auto contains = [](const SDL_Rect& outer, const SDL_Rect& inner) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
               inner.y + inner.h <= outer.y + outer.h;
    };
    for (bool moved = true; moved;) {
        moved = false;
        if (damage_.size() > kMaxRects) {
            // Folding into one box needs no extra pass by itself: the overlap and widening steps
            // below still run on the result.
            SDL_Rect all = damage_[0];
            for (const SDL_Rect& r : damage_) SDL_UnionRect(&all, &r, &all);
            damage_.assign(1, all);
        }
        // Overlapping rectangles would draw their common pixels twice (a translucent draw darkens).
        for (size_t i = 0; i < damage_.size(); ++i) {
            for (size_t j = i + 1; j < damage_.size();) {
                if (SDL_HasIntersection(&damage_[i], &damage_[j])) {
                    SDL_UnionRect(&damage_[i], &damage_[j], &damage_[i]);
                    damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(j));
                    // The grown rectangle may now reach ones it missed before, so the search
                    // starts again behind it. Spans 0 to 10, 20 to 30 and 5 to 25 show it: the
                    // first takes the third, becomes 0 to 25, and now also meets the second.
                    j = i + 1;
                    moved = true;
                } else {
                    ++j;
                }
            }
        }
        // A draw that must be taken whole widens the rectangle that cuts it.
        for (const Op& d : frame_.ops) {
            if (!d.whole || d.box.w <= 0 || d.box.h <= 0) continue;
            for (SDL_Rect& r : damage_) {
                // A whole draw that misses the rectangle, or already lies inside it, is not cut by
                // its edge and needs nothing.
                if (!SDL_HasIntersection(&d.box, &r) || contains(r, d.box)) continue;
                SDL_UnionRect(&r, &d.box, &r);
                // Widening can create a new overlap or cut another whole draw, hence another pass.
                moved = true;
            }
        }
    }
}

// Completes a draw with the pending clip and tag and appends it. The caller must have filled in
// kind, geometry, colour and blend before, because a copy is stored.
void FramePainter::Record(Op& op, const SDL_Rect& box, bool whole) {
    // Starts each draw as moved in this frame; Compare replaces these times for draws it can match
    // with an earlier one.
    std::fill(op.movedAt, op.movedAt + 4, frameMs_);
    op.clipOn = clipOn_;
    op.clip = clipOn_ ? clipRect_ : SDL_Rect{0, 0, 0, 0};
    op.tag = tag_;
    op.whole = whole;
    op.box = box;
    // The box is what can really be touched on screen. A draw that is clipped away gets an empty
    // box but is still recorded and counted, so the pairing in Compare keeps its order.
    if (clipOn_ && !SDL_IntersectRect(&box, &clipRect_, &op.box)) op.box = {0, 0, 0, 0};
    frame_.ops.push_back(op);
    ++frame_.draws;
}

// Records the whole picture from back to front: clear, background, world items, then canvases.
void FramePainter::Walk() {
    // Pending state starts the same each time; left over from the previous frame, it would make
    // equal pictures give different records.
    applied_ = {};
    tag_ = 0;
    SdlClip(nullptr);
    SdlDrawBlend(SDL_BLENDMODE_NONE);
    SdlDrawColor({0, 0, 0, 255});
    SdlClear();

    Camera* cam = Camera::main();
    Color bg = cam ? cam->backgroundColor : Camera::defaultBackground();
    SDL_Color b = ToSdl(bg);
    // The background's own alpha is ignored. It has to be opaque because in a partial redraw this
    // fill wipes out the old pixels.
    SdlDrawColor({b.r, b.g, b.b, 255});
    SdlFill(viewport_);
    ++stats_.drawCalls;

    // Reference screen (origin lower left) to output pixels (origin upper left).
    Affine2D outMap{scale_, 0, 0, -scale_, static_cast<float>(viewport_.x), viewport_.y + Screen::height * scale_};
    float ppu = cam ? cam->PixelsPerUnit() : Screen::height / 10.f;
    Vector3 cp = cam ? cam->transform.position() : Vector3{};
    // The camera's position lands in the middle of the reference screen. A point one unit to its
    // right comes out ppu further right. With no camera the view is 10 units high around the
    // origin.
    Affine2D camMap{ppu, 0, 0, ppu, Screen::width / 2.f - cp.x * ppu, Screen::height / 2.f - cp.y * ppu};

    std::vector<WorldItem> items;
    std::vector<Canvas*> canvases;
    std::vector<Affine2D> canvasParents;
    for (Scene* scene : SceneManager::LoadedScenes()) {
        if (!scene) continue;
        for (auto& root : scene->roots())
            if (root->activeSelf()) CollectWorld(*root, Affine2D{}, items, canvases, canvasParents);
    }

    // The view shows only the reference screen; nothing spills into the letterbox bars.
    Clip screen{true, viewport_};
    ApplyClip(screen);
    // Layer decides first, then order within the layer. Stability matters: items equal in both
    // keep their hierarchy order, so they do not swap depth between frames.
    std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    });
    Affine2D worldToOut = outMap * camMap;
    for (auto& item : items) {
        Affine2D m = worldToOut * item.matrix;
        if (item.sprite) {
            const SpriteRenderer& r = *item.sprite;
            Vector2 lo = r.LocalMin(), size = r.drawSize();
            DrawSprite(r.sprite, {lo.x, lo.y, size.x, size.y}, r.drawMode == SpriteRenderer::DrawMode::Sliced,
                       r.sprite ? 1.f / r.sprite->pixelsPerUnit : 0.01f, r.flipX, r.flipY, m, r.color);
            ++stats_.sprites;
        } else {
            // A particle system without a sprite is measured as if 100 sprite pixels made a unit.
            float unit = item.particles->sprite ? 1.f / item.particles->sprite->pixelsPerUnit : 0.01f;
            DrawParticles(*item.particles, m, 1, unit);
        }
    }

    // Indices are sorted instead of the canvases, so each canvas stays matched with its entry in
    // canvasParents.
    std::vector<size_t> order(canvases.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return canvases[a]->sortingOrder < canvases[b]->sortingOrder; });
    // The camera's map is left out, so moving or zooming the camera does not move the UI.
    for (size_t i : order) PaintCanvas(canvases[i]->gameObject, outMap * canvasParents[i], 1, screen);

    ApplyClip({});
}

// Paints an object and then its children, so children lie on top. Alpha and clip are handed down
// by value; a group or mask therefore affects its own subtree and not its siblings.
void FramePainter::PaintCanvas(GameObject& g, const Affine2D& parent, float parentAlpha, Clip clip) {
    Affine2D m = parent * g.transform.LocalMatrix();
    float alpha = parentAlpha;
    const Mask* mask = nullptr;
    for (auto& c : g.components()) {
        if (!c->enabled()) continue;
        // Under a parent at 0.5, a group with alpha 0.8 gives 0.4, or 0.8 when it ignores parent
        // groups. Components are read before anything is painted, so the group also fades graphics
        // listed ahead of it.
        if (auto* group = dynamic_cast<CanvasGroup*>(c.get()))
            alpha = (group->ignoreParentGroups ? 1 : parentAlpha) * group->alpha;
        else if (auto* mk = dynamic_cast<Mask*>(c.get())) mask = mk;
    }
    // The mask narrows the clip for the children; the object's own graphics are painted under the
    // clip it was given.
    Clip childClip = clip;
    if (mask) {
        Rect r = g.transform.LocalRect();
        // The clip is an upright box around the four transformed corners, so a rotated mask lets
        // through everything inside its bounding box.
        Vector2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.height}), m.Apply({r.x + r.width, r.y + r.height}),
                        m.Apply({r.x + r.width, r.y})};
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (auto& p : c) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        SDL_Rect own{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), 0, 0};
        // The size comes from the rounded edges, not from a rounded width, so the clip meets boxes
        // whose edges DrawGrid rounds in the same way.
        own.w = static_cast<int>(std::lround(x1)) - own.x;
        own.h = static_cast<int>(std::lround(y1)) - own.y;
        SDL_Rect cut{0, 0, 0, 0};
        // Nested masks let through their common part. When there is none the clip stays on with
        // zero size, since switching it off would show everything.
        if (!clip.on) cut = own;
        else if (!SDL_IntersectRect(&clip.rect, &own, &cut)) cut = {0, 0, 0, 0};
        childClip = {true, cut};
    }
    bool drawSelf = !mask || mask->showMaskGraphic;
    bool visible = !clip.on || (clip.rect.w > 0 && clip.rect.h > 0);
    // Zero alpha stops the object's own graphics but not the walk, because a group further down
    // may ignore its parents' alpha.
    if (drawSelf && visible && alpha > 0) {
        bool clipped = false;
        for (auto& c : g.components()) {
            if (!c->enabled()) continue;
            Component* comp = c.get();
            if (auto* image = dynamic_cast<Image*>(comp)) {
                // Set on the first graphic only, so objects with nothing to draw leave the clip
                // alone. It cannot be skipped after that: an earlier sibling's subtree may have
                // left another clip behind.
                if (!clipped) ApplyClip(clip), clipped = true;
                DrawImage(*image, m, alpha);
            } else if (auto* text = dynamic_cast<Text*>(comp)) {
                if (!clipped) ApplyClip(clip), clipped = true;
                DrawText(*text, m, alpha);
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
                if (!clipped) ApplyClip(clip), clipped = true;
                // Canvas units are a hundred times finer than world units: a sprite with 100
                // pixels per unit covers one canvas unit per pixel here.
                DrawParticles(*ps, m, alpha, ps->sprite ? 100.f / ps->sprite->pixelsPerUnit : 1.f);
            }
        }
    }
    // Nothing below an empty clip could show, so the whole subtree is skipped.
    if (childClip.on && (childClip.rect.w <= 0 || childClip.rect.h <= 0)) return;
    for (auto& child : g.transform.children())
        if (child->activeSelf()) PaintCanvas(*child, m, alpha, childClip);
}

// Draws (nx - 1) by (ny - 1) cells between the given local edges, each with the matching texel
// edges. Upright grids become fills or copies, turned ones a single triangle list. There may be at
// most four edges each way. A null region means solid colour, and tx and ty are then not used.
void FramePainter::DrawGrid(const SpriteAtlas::Region* region, const float* lx, int nx, const float* ly, int ny,
                            const float* tx, const float* ty, const Affine2D& m, Color color) {
    FlattenUniform(region, color);
    if (color.a <= 0) return;
    SDL_Color c = ToSdl(color);
    SDL_Texture* tex = region ? region->texture : nullptr;
    if (AxisAligned(m)) {
        // Edges are rounded once and shared by neighbouring cells, so slices meet without seams.
        int ox[4], oy[4];
        // With edges at 0, 10.5 and 21 the shared middle edge becomes 11, so the cells are 11 and
        // 10 pixels wide. Rounding each width on its own could leave a gap or an overlap.
        for (int i = 0; i < nx; ++i) ox[i] = static_cast<int>(std::lround(m.a * lx[i] + m.tx));
        for (int j = 0; j < ny; ++j) oy[j] = static_cast<int>(std::lround(m.d * ly[j] + m.ty));
        if (tex) {
            SdlTextureMod(tex, c);
            // Opaque art (backgrounds) is copied, not blended: a full-screen blend is most of a software frame.
            SdlTextureBlend(tex, region->opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        } else {
            SdlDrawBlend(c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SdlDrawColor(c);
        }
        for (int j = 0; j + 1 < ny; ++j) {
            for (int i = 0; i + 1 < nx; ++i) {
                // A mirrored matrix or a flipped sprite makes the edges run backwards, so the
                // smaller one is the origin and the distance is the size.
                SDL_Rect dst{std::min(ox[i], ox[i + 1]), std::min(oy[j], oy[j + 1]), std::abs(ox[i + 1] - ox[i]),
                             std::abs(oy[j + 1] - oy[j])};
                // Sprites with a zero border on one side, or boxes with no room for a middle, give
                // empty cells.
                if (dst.w == 0 || dst.h == 0) continue;
                ++stats_.drawCalls;
                if (!tex) {
                    SdlFill(dst);
                    continue;
                }
                int sx0 = static_cast<int>(std::lround(tx[i])), sx1 = static_cast<int>(std::lround(tx[i + 1]));
                int sy0 = static_cast<int>(std::lround(ty[j])), sy1 = static_cast<int>(std::lround(ty[j + 1]));
                SDL_Rect src{std::min(sx0, sx1), std::min(sy0, sy1), std::abs(sx1 - sx0), std::abs(sy1 - sy0)};
                if (src.w == 0 || src.h == 0) continue;
                int flip = SDL_FLIP_NONE;
                // A mirror is needed only when screen and texel edges run in opposite directions;
                // if both run backwards they cancel out.
                if ((ox[i + 1] < ox[i]) != (sx1 < sx0)) flip |= SDL_FLIP_HORIZONTAL;
                // Local y runs up and texels run down: the usual case maps a falling screen edge to a falling texel
                // edge.
                if ((oy[j + 1] < oy[j]) != (sy1 < sy0)) flip |= SDL_FLIP_VERTICAL;
                SdlCopy(tex, &src, dst, flip);
            }
        }
        return;
    }
    if (tex) SdlTextureBlend(tex, SDL_BLENDMODE_BLEND);
    // These two vectors are scratch space for one triangle list; SdlGeometry copies them into the
    // frame.
    vertices_.clear();
    indices_.clear();
    int tw = region ? region->textureWidth : 1, th = region ? region->textureHeight : 1;
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            Vector2 p = m.Apply({lx[i], ly[j]});
            SDL_Vertex v{{p.x, p.y}, c, {tex ? TexCoord(tx[i], tw) : 0, tex ? TexCoord(ty[j], th) : 0}};
            vertices_.push_back(v);
        }
    }
    // SDL's software renderer takes two triangles that make an axis-aligned box for a plain copy and
    // loses a quarter turn on the way; a centre vertex per cell keeps such quads triangles.
    float r = std::max(std::fabs(m.b), std::fabs(m.c));
    bool quarterTurn = std::fabs(m.a) <= 1e-5f * r && std::fabs(m.d) <= 1e-5f * r;
    for (int j = 0; j + 1 < ny; ++j) {
        for (int i = 0; i + 1 < nx; ++i) {
            // Corner numbers in row order: with nx = 4, the cell at i = 1, j = 1 has a = 5, b = 6,
            // d = 9 and e = 10.
            int a = j * nx + i, b = a + 1, d = a + nx, e = d + 1;
            if (!quarterTurn) {
                indices_.insert(indices_.end(), {a, b, e, a, e, d});
                continue;
            }
            SDL_Vertex mid = vertices_[static_cast<size_t>(a)];
            // A reference into vertices_, so it has to be finished with before the push_back
            // below, which may move the array.
            const SDL_Vertex& far = vertices_[static_cast<size_t>(e)];
            mid.position = {(mid.position.x + far.position.x) / 2, (mid.position.y + far.position.y) / 2};
            mid.tex_coord = {(mid.tex_coord.x + far.tex_coord.x) / 2, (mid.tex_coord.y + far.tex_coord.y) / 2};
            // Centres go behind all corner vertices, which leaves the row numbering of the corners
            // intact.
            int c = static_cast<int>(vertices_.size());
            vertices_.push_back(mid);
            indices_.insert(indices_.end(), {a, b, c, b, e, c, e, d, c, d, a, c});
        }
    }
    ++stats_.drawCalls;
    SdlGeometry(tex);
}

// Draws a polygon as triangles around its first point. The points lie in the unit square with y
// upward; local places them on the object, and texels are taken from the same fractions with y
// turned over.
void FramePainter::DrawFan(const SpriteAtlas::Region* region, const std::vector<Vector2>& uv, Rect local,
                           const Affine2D& m, Color color) {
    FlattenUniform(region, color);
    if (color.a <= 0 || uv.size() < 3) return;
    SDL_Color c = ToSdl(color);
    SDL_Texture* tex = region ? region->texture : nullptr;
    if (tex) SdlTextureBlend(tex, SDL_BLENDMODE_BLEND);
    vertices_.clear();
    indices_.clear();
    for (auto& q : uv) {
        Vector2 p = m.Apply({local.x + q.x * local.width, local.y + q.y * local.height});
        SDL_FPoint t{0, 0};
        if (region) {
            // Whole texels inside the picture first: added to its place in the page, a fraction would round
            // differently wherever the atlas happened to put it.
            t.x = TexCoord(region->rect.x + std::floor(q.x * region->rect.w), region->textureWidth);
            t.y = TexCoord(region->rect.y + std::floor((1 - q.y) * region->rect.h), region->textureHeight);
        }
        vertices_.push_back({{p.x, p.y}, c, t});
    }
    // Five points give the triangles 0 1 2, 0 2 3 and 0 3 4.
    for (int i = 1; i + 1 < static_cast<int>(uv.size()); ++i) indices_.insert(indices_.end(), {0, i, i + 1});
    ++stats_.drawCalls;
    // Two of its triangles can make an upright box, which SDL's software renderer draws as a scaled copy.
    SdlGeometry(tex, tex != nullptr);
}

// Draws one atlas picture into a local box, as a single quad or as nine slices whose borders keep
// their size. borderScale turns border pixels into local units. The border array is read as left,
// top, right, bottom.
void FramePainter::DrawSprite(const Sprite* sprite, Rect local, bool sliced, float borderScale, bool flipX, bool flipY,
                              const Affine2D& m, Color color) {
    if (!sprite) return;
    const SpriteAtlas::Region* region = atlas_->Find(sprite);
    if (!region) return;
    // Different sprites can share one atlas texture, so the sprite's address is recorded for
    // Compare to tell their draws apart.
    tag_ = reinterpret_cast<uintptr_t>(sprite);
    const SDL_Rect& r = region->rect;
    float x0 = local.x, x1 = local.x + local.width, y0 = local.y, y1 = local.y + local.height;
    float tl = r.x, tr = static_cast<float>(r.x + r.w), tt = r.y, tb = static_cast<float>(r.y + r.h);
    float lx[4], ly[4], tx[4], ty[4];
    int n = 2;
    if (sliced && sprite->sliced()) {
        float bl = sprite->border[0] * borderScale, bt = sprite->border[1] * borderScale;
        float br = sprite->border[2] * borderScale, bb = sprite->border[3] * borderScale;
        // A box smaller than its borders shrinks the borders in proportion.
        if (bl + br > local.width && bl + br > 0) {
            float k = local.width / (bl + br);
            bl *= k;
            br *= k;
        }
        if (bt + bb > local.height && bt + bb > 0) {
            float k = local.height / (bt + bb);
            bt *= k;
            bb *= k;
        }
        float k = region->scale;
        n = 4;
        // Local edges run from bottom to top, so the texel rows below start at the picture's
        // bottom and count down, and the bottom border comes first in both.
        float lxs[4] = {x0, x0 + bl, x1 - br, x1}, lys[4] = {y0, y0 + bb, y1 - bt, y1};
        float txs[4] = {tl, tl + sprite->border[0] * k, tr - sprite->border[2] * k, tr};
        float tys[4] = {tb, tb - sprite->border[3] * k, tt + sprite->border[1] * k, tt};
        std::copy(lxs, lxs + 4, lx);
        std::copy(lys, lys + 4, ly);
        std::copy(txs, txs + 4, tx);
        std::copy(tys, tys + 4, ty);
    } else {
        lx[0] = x0, lx[1] = x1, ly[0] = y0, ly[1] = y1;
        tx[0] = tl, tx[1] = tr, ty[0] = tb, ty[1] = tt;
    }
    // Flips mirror about the object's origin.
    if (flipX) {
        // Edges of -1 and 3 become -3 and 1: still rising, but mirrored about the origin. The
        // texel edges are reversed without a change of sign, so they now fall, and DrawGrid sees
        // the difference and flips the copy.
        std::reverse(lx, lx + n);
        std::reverse(tx, tx + n);
        for (int i = 0; i < n; ++i) lx[i] = -lx[i];
    }
    if (flipY) {
        std::reverse(ly, ly + n);
        std::reverse(ty, ty + n);
        for (int i = 0; i < n; ++i) ly[i] = -ly[i];
    }
    DrawGrid(region, lx, n, ly, n, tx, ty, m, color);
}

void FramePainter::DrawImage(const Image& image, const Affine2D& m, float alpha) {
    ++stats_.images;
    tag_ = reinterpret_cast<uintptr_t>(image.sprite);
    Rect rect = image.transform.LocalRect();
    Color color = Faded(image.color, alpha);
    const Sprite* sprite = image.sprite;
    const SpriteAtlas::Region* region = nullptr;
    if (sprite) {
        region = atlas_->Find(sprite);
        // A sprite without a region draws nothing, whereas an image without a sprite goes on as a
        // solid rectangle.
        if (!region) return;
    }
    if (sprite && image.preserveAspect && image.type != Image::Type::Sliced && sprite->width > 0 &&
        sprite->height > 0) {
        float aspect = static_cast<float>(sprite->width) / sprite->height;
        float w = rect.width, h = rect.height;
        // In a rectangle of 200 by 100 a square sprite has 2 > 1, so the width becomes 100 and the
        // box moves 50 to the right to stay centred. The small floor avoids a division by a zero
        // height.
        if (w / std::max(h, 1e-6f) > aspect) w = h * aspect;
        else h = w / aspect;
        rect = {rect.x + (rect.width - w) / 2, rect.y + (rect.height - h) / 2, w, h};
    }
    float x0 = rect.x, x1 = rect.x + rect.width, y0 = rect.y, y1 = rect.y + rect.height;
    float tl = 0, tr = 0, tt = 0, tb = 0;
    if (region) {
        tl = region->rect.x;
        tr = static_cast<float>(region->rect.x + region->rect.w);
        tt = region->rect.y;
        tb = static_cast<float>(region->rect.y + region->rect.h);
    }
    switch (image.type) {
        case Image::Type::Simple: {
            float lx[2] = {x0, x1}, ly[2] = {y0, y1}, tx[2] = {tl, tr}, ty[2] = {tb, tt};
            DrawGrid(region, lx, 2, ly, 2, tx, ty, m, color);
            return;
        }
        case Image::Type::Sliced: {
            if (sprite) {
                // Sprites without borders come out of this as a plain quad.
                DrawSprite(sprite, rect, true, 100.f / sprite->pixelsPerUnit, false, false, m, color);
            } else {
                float lx[2] = {x0, x1}, ly[2] = {y0, y1}, tx[2] = {0, 0}, ty[2] = {0, 0};
                DrawGrid(nullptr, lx, 2, ly, 2, tx, ty, m, color);
            }
            return;
        }
        case Image::Type::Filled: break;
    }
    float amount = Mathf::Clamp01(image.fillAmount);
    if (amount <= 0) return;
    if (image.fillMethod == Image::FillMethod::Horizontal) {
        float lx[2] = {x0, x1}, ly[2] = {y0, y1}, tx[2] = {tl, tr}, ty[2] = {tb, tt};
        if (image.fillOrigin == 1) {
            // Origin 1 keeps the right end: from 0 to 100 with amount 0.25 the box starts at 75.
            // The texel edge moves by the same fraction, so the picture is uncovered rather than
            // squeezed.
            lx[0] = x1 - (x1 - x0) * amount;
            tx[0] = tr - (tr - tl) * amount;
        } else {
            lx[1] = x0 + (x1 - x0) * amount;
            tx[1] = tl + (tr - tl) * amount;
        }
        DrawGrid(region, lx, 2, ly, 2, tx, ty, m, color);
        return;
    }
    if (image.fillMethod == Image::FillMethod::Vertical) {
        float lx[2] = {x0, x1}, ly[2] = {y0, y1}, tx[2] = {tl, tr}, ty[2] = {tb, tt};
        if (image.fillOrigin == 1) {
            ly[0] = y1 - (y1 - y0) * amount;
            // Origin 1 keeps the top. Texel rows count downward, so with tt = 0, tb = 40 and
            // amount 0.25 the lower edge lies at texel 10.
            ty[0] = tt + (tb - tt) * amount;
        } else {
            ly[1] = y0 + (y1 - y0) * amount;
            ty[1] = tb - (tb - tt) * amount;
        }
        DrawGrid(region, lx, 2, ly, 2, tx, ty, m, color);
        return;
    }
    // A full circle would make the fan's first and last edge points meet; the plain quad covers
    // the same area and can use the copy path.
    if (amount >= 1) {
        float lx[2] = {x0, x1}, ly[2] = {y0, y1}, tx[2] = {tl, tr}, ty[2] = {tb, tt};
        DrawGrid(region, lx, 2, ly, 2, tx, ty, m, color);
        return;
    }
    DrawFan(region, RadialFillPolygon(image.fillOrigin, amount, image.fillClockwise), rect, m, color);
}

// Builds the covered part of the unit square: centre, start of the sweep, the corners passed on
// the way, end of the sweep. For origin 0, amount 0.25 and clockwise that is (0.5, 0.5), (0.5, 0),
// (0, 0), (0, 0.5), the lower left quarter.
std::vector<Vector2> FramePainter::RadialFillPolygon(int origin, float amount, bool clockwise) {
    // In the unit square of the rectangle, so a wide image fills by the same corners a square one does.
    static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    float start = kStart[std::clamp(origin, 0, 3)];
    float sweep = Mathf::Clamp01(amount) * 360.f;
    float sign = clockwise ? -1.f : 1.f;
    auto edgePoint = [](float degrees) {
        float r = degrees * Mathf::Deg2Rad, dx = std::cos(r), dy = std::sin(r);
        // Stretches the direction until its longer part reaches the side of the square; at 45
        // degrees this gives the corner (1, 1). The longer part is at least about 0.7, so the
        // division holds.
        float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        return Vector2{0.5f + dx * t, 0.5f + dy * t};
    };
    std::vector<Vector2> poly{{0.5f, 0.5f}, edgePoint(start)};
    struct Corner {
        float along;
        Vector2 p;
    };
    std::vector<Corner> corners;
    for (Vector2 p : {Vector2{1, 1}, Vector2{0, 1}, Vector2{0, 0}, Vector2{1, 0}}) {
        float a = std::atan2(p.y - 0.5f, p.x - 0.5f) * Mathf::Rad2Deg;
        float along = Mathf::Repeat((a - start) * sign, 360.f);
        // Both ends are left out because the edge points already stand there; a corner exactly on
        // one would be added twice.
        if (along > 0 && along < sweep) corners.push_back({along, p});
    }
    // The fan joins neighbouring points, so the corners must follow the direction of the sweep.
    std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.along < b.along; });
    for (auto& c : corners) poly.push_back(c.p);
    poly.push_back(edgePoint(start + sign * sweep));
    return poly;
}

void FramePainter::DrawText(const Text& text, const Affine2D& m, float alpha) {
    ++stats_.texts;
    Rect rect = text.transform.LocalRect();
    const TextRenderer::Drawn* d = text_->Get(text, {rect.width, rect.height});
    if (!d) return;
    // A text's texture may be freed and remade at the same address for other words.
    tag_ = d->serial;
    // The texture is measured in output pixels; dividing by the scale it was made for gives its
    // size in canvas units.
    float k = text_->outputScale();
    float bw = d->width / k, bh = d->height / k;
    // Alignment values are read as three rows of three: 5 gives h = 2 and v = 1, right-aligned in
    // the middle row. Row 0 is the top, which is the larger y here.
    int anchor = static_cast<int>(text.alignment), h = anchor % 3, v = anchor / 3;
    float bx = h == 0 ? rect.x : h == 1 ? rect.x + (rect.width - bw) / 2 : rect.x + rect.width - bw;
    float by = v == 0 ? rect.y + rect.height - bh : v == 1 ? rect.y + (rect.height - bh) / 2 : rect.y;
    // A texture that is not tinted brings its own colours, so it is multiplied by white and takes
    // just the text's alpha.
    Color color = d->tinted ? Faded(text.color, alpha) : Color(1, 1, 1, text.color.a * alpha);
    if (color.a <= 0) return;
    // True when the matrix scales by exactly what the text was made for, within a thousandth. The
    // vertical term is compared with -k because the output map turns y over.
    if (AxisAligned(m) && std::fabs(m.a - k) < 1e-3f * k && std::fabs(m.d + k) < 1e-3f * k) {
        // Unscaled: texel for pixel, so the glyphs stay sharp.
        SDL_Color c = ToSdl(color);
        SdlTextureMod(d->texture, c);
        SDL_Rect dst{static_cast<int>(std::lround(m.a * bx + m.tx)),
                     static_cast<int>(std::lround(m.d * (by + bh) + m.ty)), d->width, d->height};
        ++stats_.drawCalls;
        SdlCopy(d->texture, nullptr, dst, SDL_FLIP_NONE);
        return;
    }
    // Scaled or turned text is drawn as a one-picture atlas page that fills its whole texture. The
    // region lives on the stack, which is enough for the call below.
    SpriteAtlas::Region region{d->texture, {0, 0, d->width, d->height}, d->width, d->height, 1};
    float lx[2] = {bx, bx + bw}, ly[2] = {by, by + bh}, tx[2] = {0, static_cast<float>(d->width)},
          ty[2] = {static_cast<float>(d->height), 0};
    DrawGrid(&region, lx, 2, ly, 2, tx, ty, m, color);
}

void FramePainter::DrawParticles(const ParticleSystem& ps, const Affine2D& m, float alpha, float unitsPerSpritePixel) {
    if (ps.particles().empty()) return;
    const Sprite* sprite = ps.sprite;
    tag_ = reinterpret_cast<uintptr_t>(sprite);
    const SpriteAtlas::Region* region = sprite ? atlas_->Find(sprite) : nullptr;
    if (sprite && !region) return;
    float w, h;
    Vector2 pivot{0.5f, 0.5f};
    if (sprite) {
        w = sprite->width * unitsPerSpritePixel;
        h = sprite->height * unitsPerSpritePixel;
        pivot = sprite->pivot;
        if (ps.size > 0) {
            // The size sets the width, and the height follows in proportion. It must be worked out
            // first, while w still holds the old width: 20 by 40 with size 5 gives h = 10, then w
            // = 5.
            h *= ps.size / w;
            w = ps.size;
        }
    } else {
        w = h = ps.size > 0 ? ps.size : 10 * unitsPerSpritePixel;
    }
    float tl = 0, tr = 0, tt = 0, tb = 0;
    if (region) {
        tl = region->rect.x;
        tr = static_cast<float>(region->rect.x + region->rect.w);
        tt = region->rect.y;
        tb = static_cast<float>(region->rect.y + region->rect.h);
    }
    // The quad is laid out around the pivot, so the rotation and scale below turn and grow each
    // particle about that point.
    float lx[2] = {-pivot.x * w, (1 - pivot.x) * w}, ly[2] = {-pivot.y * h, (1 - pivot.y) * h};
    float tx[2] = {tl, tr}, ty[2] = {tb, tt};
    for (auto& p : ps.particles()) {
        float s = ps.ScaleOf(p);
        if (s <= 0) continue;
        // Applied from right to left: turn and scale about the pivot, move to the particle's
        // position, then go through the system's matrix.
        Affine2D pm = m * Translate(p.position) * RotateScale(p.rotation, s);
        DrawGrid(region, lx, 2, ly, 2, tx, ty, pm, Faded(ps.ColorOf(p), alpha));
        ++stats_.particles;
    }
}

void FramePainter::SdlClip(const SDL_Rect* rect) {
    clipOn_ = rect != nullptr;
    // The rectangle is copied, so the caller's may go out of scope before the next draw is
    // recorded.
    clipRect_ = rect ? *rect : SDL_Rect{0, 0, 0, 0};
}

void FramePainter::SdlDrawBlend(SDL_BlendMode mode) { drawBlend_ = mode; }

void FramePainter::SdlDrawColor(SDL_Color c) { drawColor_ = c; }

void FramePainter::SdlClear() {
    Op op;
    op.kind = Op::Clear;
    op.color = drawColor_;
    // The clear has no rectangle of its own; a box of 32768 pixels a side from the origin stands
    // for the whole output.
    Record(op, {0, 0, 1 << 15, 1 << 15});
}

void FramePainter::SdlFill(const SDL_Rect& rect) {
    Op op;
    op.kind = Op::Fill;
    op.dst = rect;
    op.color = drawColor_;
    op.blend = drawBlend_;
    Record(op, rect);
}

// Texture state is set at once as well as recorded: a draw is recorded with the state SDL holds for
// its texture, which may have been left by an earlier frame.
void FramePainter::SdlTextureMod(SDL_Texture* texture, SDL_Color c) {
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    Op op;
    op.kind = Op::TextureMod;
    op.texture = texture;
    op.color = c;
    // Added without Record: state changes have no box or clip, and leaving them out of the draw
    // count lets Compare pair real draws.
    frame_.ops.push_back(op);
}

void FramePainter::SdlTextureBlend(SDL_Texture* texture, SDL_BlendMode mode) {
    SDL_SetTextureBlendMode(texture, mode);
    Op op;
    op.kind = Op::TextureBlend;
    op.texture = texture;
    op.blend = mode;
    frame_.ops.push_back(op);
}

namespace {
// Reads the values back from SDL instead of tracking them, so a copy made without setting its
// blend mode first is still recorded with the right one.
void TextureState(SDL_Texture* texture, SDL_Color& color, SDL_BlendMode& blend) {
    SDL_GetTextureColorMod(texture, &color.r, &color.g, &color.b);
    SDL_GetTextureAlphaMod(texture, &color.a);
    SDL_GetTextureBlendMode(texture, &blend);
}
}  // namespace

void FramePainter::SdlCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect& dst, int flip) {
    Op op;
    op.kind = Op::Copy;
    op.texture = texture;
    TextureState(texture, op.color, op.blend);
    // No source is all of the texture: the same copy either way.
    op.hasSrc = true;
    // The size is looked up when no source is given, which also allows the comparison with dst
    // below.
    if (src) op.src = *src;
    else SDL_QueryTexture(texture, nullptr, nullptr, &op.src.w, &op.src.h);
    op.dst = dst;
    op.flip = static_cast<uint8_t>(flip);
    // SDL scales a plain copy after cutting it to the clip, rounding the cut source to whole texels; a
    // mirrored one is scaled whole first and then cut.
    bool scaled = flip == SDL_FLIP_NONE && (op.src.w != dst.w || op.src.h != dst.h);
    Record(op, dst, scaled);
}

// Moves the scratch triangles into the frame as one draw. With whole set, a partial redraw must
// not cut through it.
void FramePainter::SdlGeometry(SDL_Texture* texture, bool whole) {
    Op op;
    op.kind = Op::Geometry;
    op.texture = texture;
    if (texture) TextureState(texture, op.color, op.blend);
    // The offsets are taken before the insertions, while the arrays still end where this draw
    // begins.
    op.vertexAt = static_cast<uint32_t>(frame_.vertices.size());
    op.vertexCount = static_cast<uint32_t>(vertices_.size());
    op.indexAt = static_cast<uint32_t>(frame_.indices.size());
    op.indexCount = static_cast<uint32_t>(indices_.size());
    frame_.vertices.insert(frame_.vertices.end(), vertices_.begin(), vertices_.end());
    frame_.indices.insert(frame_.indices.end(), indices_.begin(), indices_.end());
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& v : vertices_) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    SDL_Rect box{0, 0, 0, 0};
    if (!vertices_.empty()) {
        // A pixel of margin for the rasteriser's rounding.
        int l = static_cast<int>(std::floor(x0)) - 1, t = static_cast<int>(std::floor(y0)) - 1;
        // Corners from x = 10.2 to 20.7 give a left edge of 9 and a right edge of 22, so a width
        // of 13. Too small a box would leave stale pixels at the rim in a partial redraw.
        box = {l, t, static_cast<int>(std::ceil(x1)) + 1 - l, static_cast<int>(std::ceil(y1)) + 1 - t};
    }
    Record(op, box, whole);
}
