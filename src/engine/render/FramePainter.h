#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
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

    // Clears and draws; does not present. With `onlyIfChanged` it first walks the frame without
    // drawing and compares each draw with the last frame's: a frame that repeats it is left alone
    // (false), and with partial redraw on, a small change is drawn only inside the rectangle it
    // touches. Partial redraw needs an output that keeps its pixels between frames (a software
    // renderer's window surface), never a GPU's swapped buffers.
    bool Paint(bool onlyIfChanged = false);
    void SetPartialRedraw(bool on) { partialRedraw_ = on; }
    // The output lost its picture (or shows something else): the next Paint draws all of it.
    void Invalidate() { lastDraws_.clear(); }
    // Output pixels the last Paint drew (the whole viewport for a whole frame, 0 for a skipped one).
    long paintedArea() const { return paintedArea_; }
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
    struct Draw {
        uint64_t hash;
        SDL_Rect box;  // output pixels it may touch, inside its clip
        bool whole;
    };
    void Walk();
    void PaintWorld(Affine2D worldToOut);
    // Every draw goes through these; in a dry walk they record the draw (a hash of its arguments and
    // the state it draws with, and the output rectangle it touches) instead.
    void Mix(const void* data, size_t size);
    template <class T>
    void MixValue(const T& value) {
        Mix(&value, sizeof value);
    }
    void MixTexture(SDL_Texture* texture);
    // `whole`: SDL draws it differently when a clip cuts it (a scaled copy rounds its source to the
    // cut), so a partial redraw takes it whole or not at all.
    void Record(const SDL_Rect& box, bool whole = false);
    void AddDamage(const SDL_Rect& box);
    // Makes the damaged rectangles disjoint and widens them over the whole-only draws they cut.
    void SettleDamage();
    // In a partial walk: runs `draw` once for each damaged rectangle that the next recorded draw
    // touches, with SDL's clip cut to that rectangle.
    template <class DrawFn>
    void EachPiece(DrawFn&& draw);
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
    static constexpr uint64_t kHashSeed = 1469598103934665603ULL;
    struct TextureState {
        SDL_Color mod{255, 255, 255, 255};
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    };
    bool partialRedraw_ = false;
    bool dry_ = false;
    uint64_t pending_ = kHashSeed;  // the draw being recorded
    std::vector<Draw> draws_, lastDraws_;
    std::unordered_map<SDL_Texture*, TextureState> textures_;
    const SDL_Rect* dryClip_ = nullptr;
    SDL_Rect dryClipRect_{0, 0, 0, 0};
    SDL_Color dryColor_{0, 0, 0, 255};
    SDL_BlendMode dryBlend_ = SDL_BLENDMODE_NONE;
    bool partial_ = false;          // this real walk draws only inside damage_, draw by draw as recorded
    std::vector<SDL_Rect> damage_;  // disjoint
    size_t cursor_ = 0;             // the next recorded draw of a partial walk
    bool mismatched_ = false;       // the partial walk did not repeat the recorded draws
    Clip clip_;                     // the clip a partial walk was asked for
    SDL_Rect sdlClip_{0, 0, 0, 0};  // the one SDL has in a partial walk
    long paintedArea_ = 0;
};
