#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TextRenderer.h"

class GameObject;
class Image;
class ParticleSystem;
class SpriteRenderer;
class Text;
struct Sprite;

// Draws the loaded scenes onto one SDL renderer: the camera background, the world's sprite
// renderers and particles sorted by layer and order, then the canvases by sortingOrder, each
// depth-first in tree order with fade-group alpha and mask clipping. The 1080x1920 reference
// screen is letterboxed into the output at its 9:16 aspect.
class FramePainter {
public:
    struct Stats {
        int sprites = 0, images = 0, texts = 0, particles = 0, drawCalls = 0;
    };

    // `useWorker`: rasterise sprites that miss the frame budget on a background thread.
    FramePainter(SDL_Renderer* renderer, int outputWidth, int outputHeight, bool useWorker);

    // Clears and draws; does not present. With `onlyIfChanged` it compares each draw it recorded with
    // the last frame's before drawing anything: a frame that repeats it is left alone
    // (false), and with partial redraw on, a small change is drawn only inside the rectangle it
    // touches. Partial redraw needs an output that keeps its pixels between frames (a software
    // renderer's window surface), never a GPU's swapped buffers.
    bool Paint(bool onlyIfChanged = false);
    void SetPartialRedraw(bool on) { partialRedraw_ = on; }
    // The output lost its picture (or shows something else): the next Paint draws all of it.
    void Invalidate() { haveLast_ = false; }
    // Output pixels the last Paint drew (the whole viewport for a whole frame, 0 for a skipped one).
    long paintedArea() const { return paintedArea_; }
    // For a frame loop's pace: after a Paint that found every change a drawing moving a little, the
    // shortest time (milliseconds) any of them took to move a pixel; 0 after any other change or a
    // whole frame, infinity after a repeat.
    double pixelIntervalMs() const { return pixelIntervalMs_; }
    // The rectangles the last Paint drew when it drew only a part (empty when it drew all or nothing).
    const std::vector<SDL_Rect>& paintedRects() const { return painted_; }
    // Follows a new output size (window resize); keeps the caches unless the scale moved a lot.
    void Resize(int outputWidth, int outputHeight);

    static SDL_Rect Letterbox(int outputWidth, int outputHeight);
    // Outline of a radial fill in the unit square of the rectangle (u right, v up): the centre,
    // then the boundary from the origin side round by `amount` of a turn.
    static std::vector<Vector2> RadialFillPolygon(int fillOrigin, float amount, bool clockwise);
    SDL_Rect viewport() const { return viewport_; }
    float scale() const { return scale_; }
    const Stats& stats() const { return stats_; }
    SpriteAtlas& atlas() { return *atlas_; }
    TextRenderer& texts() { return *text_; }

private:
    struct Clip {
        bool on = false;
        SDL_Rect rect{0, 0, 0, 0};
    };
    // One SDL call of a frame, with the state it draws with. A frame is recorded first and then
    // played back: compared with the last frame's, the record tells what changed without walking the
    // scene twice.
    struct Op {
        enum Kind : uint8_t { Clear, Fill, Copy, Geometry, TextureMod, TextureBlend };
        Kind kind = Clear;
        uint8_t flip = 0;
        bool whole = false;  // see Record
        bool clipOn = false;
        bool hasSrc = false;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_Color color{0, 0, 0, 0};  // draw colour, or the texture's colour and alpha mod
        SDL_Texture* texture = nullptr;
        uint64_t tag = 0;  // what the texture holds, where its address alone does not tell
        SDL_Rect clip{0, 0, 0, 0}, src{0, 0, 0, 0}, dst{0, 0, 0, 0};
        uint32_t vertexAt = 0, vertexCount = 0, indexAt = 0, indexCount = 0;
        SDL_Rect box{0, 0, 0, 0};          // output pixels it may touch, inside its clip
        double movedAt[4] = {0, 0, 0, 0};  // when each edge last moved (milliseconds of real time)
    };
    struct Frame {
        std::vector<Op> ops;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        size_t draws = 0;
        void Clear() {
            ops.clear();
            vertices.clear();
            indices.clear();
            draws = 0;
        }
    };
    void Walk();
    void PaintWorld(Affine2D worldToOut);
    // 0 for the same draw, -1 for another picture, colour or shape, else how far it moved (output pixels).
    static float Difference(const Op& a, const Frame& fa, const Op& b, const Frame& fb);
    // Milliseconds the draw `a` took for each pixel it moved since `b`; notes when its edges moved.
    static double PixelInterval(Op& a, const Op& b, float moved, double now);
    // Finds what differs from the last frame: false when nothing does, else damage_ holds the
    // rectangles to redraw, or `whole` is set when most of the picture changed.
    bool Compare(bool& whole);
    // Issues the recorded calls: all of them, or (partial_) only inside the damaged rectangles.
    void Replay();
    void ReplayDraw(const Op& op);
    // `whole`: SDL draws it differently when a clip cuts it (a scaled copy rounds its source to the
    // cut), so a partial redraw takes it whole or not at all.
    void Record(Op& op, const SDL_Rect& box, bool whole = false);
    void AddDamage(const SDL_Rect& box);
    // Makes the damaged rectangles disjoint and widens them over the whole-only draws they cut.
    void SettleDamage();
    void SdlClip(const SDL_Rect* rect);
    void SdlDrawBlend(SDL_BlendMode mode);
    void SdlDrawColor(SDL_Color c);
    void SdlClear();
    void SdlFill(const SDL_Rect& rect);
    void SdlTextureMod(SDL_Texture* texture, SDL_Color c);
    void SdlTextureBlend(SDL_Texture* texture, SDL_BlendMode mode);
    void SdlCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect& dst, int flip);
    // The triangles in vertices_/indices_; `whole` as for Record.
    void SdlGeometry(SDL_Texture* texture, bool whole = false);
    void PaintCanvas(GameObject& g, const Affine2D& outMap, float parentAlpha, Clip clip);
    void ApplyClip(const Clip& c);

    void DrawSpriteRenderer(const SpriteRenderer& r, const Affine2D& worldToOut);
    void DrawImage(const Image& image, const Affine2D& m, float alpha);
    void DrawText(const Text& text, const Affine2D& m, float alpha);
    void DrawParticles(const ParticleSystem& ps, const Affine2D& m, float alpha, float unitsPerSpritePixel);
    // A grid of quads (1x1 for a plain picture, 3x3 for nine slices). `lx`/`ly` are ascending local
    // edges, `tx`/`ty` the matching texel edges (descending where the picture is mirrored); flat
    // colour when `region` is null.
    void DrawGrid(const SpriteAtlas::Region* region, const float* lx, int nx, const float* ly, int ny, const float* tx,
                  const float* ty, const Affine2D& m, Color color);
    void DrawFan(const SpriteAtlas::Region* region, const std::vector<Vector2>& uv, Rect local, const Affine2D& m,
                 Color color);
    void DrawSprite(const Sprite* sprite, Rect local, bool sliced, float borderScale, bool flipX, bool flipY,
                    const Affine2D& m, Color color);

    SDL_Renderer* renderer_;
    SDL_Rect viewport_{};
    float scale_ = 1;
    std::unique_ptr<SpriteAtlas> atlas_;
    std::unique_ptr<TextRenderer> text_;
    bool useWorker_;
    Stats stats_;
    Clip applied_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    bool partialRedraw_ = false;
    Frame frame_, last_;     // this frame's record, and the one on screen
    bool haveLast_ = false;  // last_ is what the output shows
    uint64_t tag_ = 0;       // the picture being drawn
    bool clipOn_ = false;    // the clip the next draw is recorded with
    SDL_Rect clipRect_{0, 0, 0, 0};
    SDL_Color drawColor_{0, 0, 0, 255};
    SDL_BlendMode drawBlend_ = SDL_BLENDMODE_NONE;
    bool partial_ = false;          // the replay draws only inside damage_
    std::vector<SDL_Rect> damage_;  // disjoint
    std::vector<SDL_Rect> painted_;
    double frameMs_ = 0;
    double pixelIntervalMs_ = 0;
    SDL_Rect sdlClip_{0, 0, 0, 0};  // the one SDL has in a replay
    bool sdlClipOn_ = false;
    long paintedArea_ = 0;
};
