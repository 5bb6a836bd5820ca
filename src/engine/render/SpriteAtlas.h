#pragma once
#include <SDL2/SDL.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/render/SpriteRasteriser.h"

struct Sprite;

// The pictures of sprites on one SDL renderer: shelf-packed into texture pages, rasterised on
// first use at the renderer's output scale. Rasterised pixels live as a surface only until they
// are uploaded. With a worker, pictures that do not fit the frame's time budget are made on a
// background thread and appear a frame or two later.
class SpriteAtlas {
public:
    struct Region {
        SDL_Texture* texture = nullptr;
        SDL_Rect rect{0, 0, 0, 0};  // texels
        int textureWidth = 0, textureHeight = 0;
        float scale = 1;       // texels per sprite pixel
        bool opaque = false;   // every texel fully opaque: may be copied without blending
        bool uniform = false;  // every texel the same `texel`
        SDL_Color texel{0, 0, 0, 0};
    };

    SpriteAtlas(SDL_Renderer* renderer, float rasterScale, bool useWorker);
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // The sprite's picture, or nullptr while it is being made or when it has none.
    const Region* Find(const Sprite* sprite);
    // Uploads what the worker finished and restarts the frame's rasterising budget.
    void BeginFrame();
    // Milliseconds of rasterising allowed on the frame thread per frame (when there is a worker).
    double syncBudgetMs = 12;
    // Pictures of more texels than this always go to the worker (when there is one).
    long syncAreaLimit = 256 * 256;
    // Without a worker: pictures past the frame's budget wait for the budget of a later frame
    // instead of holding up this one (the page, where a scene's first frame would rasterise all).
    bool spreadOverFrames = false;
    // Waits for the worker to finish everything queued (tests, screenshots).
    void Flush();

    float rasterScale() const { return rasterScale_; }
    size_t textureBytes() const { return textureBytes_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    int pendingCount() const;

    static constexpr int pageSize = 512;
    static constexpr int padding = 2;

private:
    enum class State { Queued, Ready, Empty };
    struct Entry {
        State state = State::Queued;
        Region region;
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        int shelfY = 0, shelfHeight = 0, cursorX = 0;
        bool dedicated = false;
    };
    struct Done {
        const Sprite* sprite;
        SDL_Surface* surface;
    };

    void Place(const Sprite* sprite, SDL_Surface* surface);
    bool Allocate(int w, int h, int& page, int& x, int& y);
    void WorkerLoop();
    void RasteriseLater();

    SDL_Renderer* renderer_;
    float rasterScale_;
    std::unordered_map<const Sprite*, Entry> entries_;
    std::vector<Page> pages_;
    size_t textureBytes_ = 0;
    bool softwareRenderer_ = false;  // its textures start zeroed
    SpriteRasteriser rasteriser_;
    double budgetLeftMs_ = 0;

    bool useWorker_;
    std::thread worker_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::pair<const Sprite*, SpriteRasteriser::Job>> jobs_;
    std::deque<std::pair<const Sprite*, SpriteRasteriser::Job>> later_;  // frame thread, spreadOverFrames
    std::vector<Done> done_;
    int busy_ = 0;
    bool stop_ = false;
};
