/*
 * Turns sprites into texture regions the first time they are looked up. Find either rasterises at
 * once within the frame's time budget, hands the job to a worker thread, or puts it off to a later
 * frame; Place then uploads the finished surface into a page chosen by Allocate. The worker
 * touches only jobs_, busy_, done_ and stop_, under mutex_; entries_, pages_, later_ and the SDL
 * textures belong to the frame thread. BeginFrame has to run each frame, since it uploads the
 * worker's results and refills the budget.
 */
#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace {
// A steady clock, so a change of the system time cannot distort the measured cost of a picture.
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

SpriteAtlas::SpriteAtlas(SDL_Renderer* renderer, float rasterScale, bool useWorker)
    : renderer_(renderer), rasterScale_(rasterScale), useWorker_(useWorker) {
    // Pictures looked up before the first BeginFrame already have a full budget to spend.
    budgetLeftMs_ = syncBudgetMs;
    SDL_RendererInfo info;
    softwareRenderer_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// The stop flag is set under the lock so that the worker cannot miss it between testing its
// condition and going to sleep. The join waits for a picture in progress; after it no other thread
// uses done_, so the surfaces there are freed without locking.
SpriteAtlas::~SpriteAtlas() {
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            jobs_.clear();
        }
        wake_.notify_all();
        worker_.join();
    }
    for (auto& d : done_) SDL_FreeSurface(d.surface);
    for (auto& p : pages_)
        if (p.texture) SDL_DestroyTexture(p.texture);
}

// Each picture counts once, because the worker moves it from jobs_ to busy_ and from busy_ to
// done_ within one hold of the lock. With 3 waiting, 1 in work and 2 not yet uploaded the answer
// is 6.
int SpriteAtlas::pendingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(jobs_.size() + later_.size()) + busy_ + static_cast<int>(done_.size());
}

bool SpriteAtlas::Allocate(int w, int h, int& page, int& x, int& y) {
    int pw = w + padding * 2, ph = h + padding * 2;
    // With 512-texel pages and 2 texels of padding on each side, a side of 252 still shares a page
    // (252 + 4 = 256), while 253 gets its own texture.
    if (pw > pageSize / 2 || ph > pageSize / 2) {
        // Big pictures (backgrounds) get a texture of their own.
        Page p;
        p.width = w;
        p.height = h;
        p.dedicated = true;
        p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!p.texture) return false;
        textureBytes_ += static_cast<size_t>(w) * h * 4;
        pages_.push_back(p);
        page = static_cast<int>(pages_.size()) - 1;
        x = y = 0;
        return true;
    }
    for (size_t i = 0; i < pages_.size(); ++i) {
        Page& p = pages_[i];
        if (p.dedicated) continue;
        // The row is full: close this shelf and open an empty one below it. The move stays even if
        // the picture then proves too tall for the page, and lower pictures can still use the new
        // shelf.
        if (p.cursorX + pw > p.width) {
            p.shelfY += p.shelfHeight;
            p.shelfHeight = 0;
            p.cursorX = 0;
        }
        if (p.shelfY + ph > p.height) continue;
        // For example, on a shelf at y 0 that is 40 high and already holds pictures, one needing
        // 60 starts a new shelf at y 40. On a shelf still without pictures, only the height is
        // raised.
        if (ph > p.shelfHeight) {
            // A taller picture starts a new shelf when the current one already holds others, and
            // only if it still fits below.
            if (p.cursorX > 0 && p.shelfY + p.shelfHeight + ph > p.height) continue;
            if (p.cursorX > 0) {
                p.shelfY += p.shelfHeight;
                p.cursorX = 0;
            }
            p.shelfHeight = ph;
        }
        page = static_cast<int>(i);
        x = p.cursorX + padding;
        y = p.shelfY + padding;
        p.cursorX += pw;
        return true;
    }
    Page p;
    p.width = p.height = pageSize;
    p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pageSize, pageSize);
    if (!p.texture) return false;
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
    // Start transparent so the padding between pictures stays clear. The software renderer's textures
    // come zeroed from calloc, and writing zeros would only make all of the page's untouched megabytes
    // resident; other renderers get the zeros a band at a time.
    if (!softwareRenderer_) {
        constexpr int kBand = 64;
        std::vector<Uint32> clear(static_cast<size_t>(pageSize) * kBand, 0);
        // Clears in 8 bands of 64 rows, so the zero buffer takes 128 KiB instead of the page's
        // full 1 MiB.
        for (int y = 0; y < pageSize; y += kBand) {
            SDL_Rect band{0, y, pageSize, std::min(kBand, pageSize - y)};
            SDL_UpdateTexture(p.texture, &band, clear.data(), pageSize * 4);
        }
    }
    textureBytes_ += static_cast<size_t>(pageSize) * pageSize * 4;
    pages_.push_back(p);
    // The new page is empty and the picture needs at most half of it each way, so this second call
    // finds room and goes no deeper.
    return Allocate(w, h, page, x, y);
}

// Takes ownership of the surface and frees it on each path. A null surface or a failed allocation
// is recorded as Empty, so Find answers null from then on without trying the picture again.
void SpriteAtlas::Place(const Sprite* sprite, SDL_Surface* surface) {
    Entry& e = entries_[sprite];
    if (!surface) {
        e.state = State::Empty;
        return;
    }
    int page = -1, x = 0, y = 0;
    if (!Allocate(surface->w, surface->h, page, x, y)) {
        Log::ErrorOnce(std::string("sprite atlas full or no textures: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        e.state = State::Empty;
        return;
    }
    // Looked up only after Allocate, which may add a page and so move the elements of pages_.
    Page& p = pages_[static_cast<size_t>(page)];
    SDL_Rect r{x, y, surface->w, surface->h};
    SDL_UpdateTexture(p.texture, &r, surface->pixels, surface->pitch);
    // Shared pages got these settings when Allocate made them; a dedicated texture comes back
    // without them.
    if (p.dedicated) {
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
    }
    // Only pictures with a texture of their own: in a shared page, filtering could reach the clear padding.
    bool opaque = p.dedicated;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                            y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    }
    const Uint32 first = surface->w > 0 && surface->h > 0 ? *static_cast<const Uint32*>(surface->pixels) : 0;
    bool uniform = surface->w > 0 && surface->h > 0;
    for (int y = 0; y < surface->h && uniform; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                            y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if (row[x] != first) {
                uniform = false;
                break;
            }
    }
    e.state = State::Ready;
    // The scale comes from the real surface width because the size was rounded: a sprite 33 wide
    // at raster scale 1.5 becomes 50 texels, so its scale is 50 / 33, about 1.515.
    e.region = {p.texture, r, p.width, p.height, static_cast<float>(surface->w) / std::max(1, sprite->width), opaque};
    if (uniform) {
        e.region.uniform = true;
        SDL_GetRGBA(first, surface->format, &e.region.texel.r, &e.region.texel.g, &e.region.texel.b, &e.region.texel.a);
    }
    SDL_FreeSurface(surface);
    auto* s = const_cast<Sprite*>(sprite);
    s->atlas = page;
    s->atlasX = x;
    s->atlasY = y;
    s->rasterised = true;
}

// The budget is tested before a picture is made, not after, so one may overshoot: with 12 ms, a
// picture of 11 ms leaves 1, the next may take 30, and the one after that is put off. With neither
// a worker nor spreadOverFrames, the picture is made here whatever is left.
const SpriteAtlas::Region* SpriteAtlas::Find(const Sprite* sprite) {
    if (!sprite) return nullptr;
    auto it = entries_.find(sprite);
    if (it != entries_.end()) return it->second.state == State::Ready ? &it->second.region : nullptr;
    auto job = SpriteRasteriser::JobFor(*sprite, rasterScale_);
    // Big pictures (backgrounds: tens of milliseconds each) never hold up a frame when a worker can make them.
    bool big = static_cast<long>(job.width) * job.height > syncAreaLimit;
    if (useWorker_ && (budgetLeftMs_ <= 0 || big)) {
        // Marked first, so that looking the sprite up again before its picture arrives does not
        // queue a second job.
        entries_[sprite].state = State::Queued;
        {
            std::lock_guard lock(mutex_);
            jobs_.emplace_back(sprite, std::move(job));
            if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
        }
        wake_.notify_one();
        return nullptr;
    }
    if (!useWorker_ && spreadOverFrames && budgetLeftMs_ <= 0) {
        entries_[sprite].state = State::Queued;
        later_.emplace_back(sprite, std::move(job));
        return nullptr;
    }
    double t0 = NowMs();
    Place(sprite, rasteriser_.Rasterise(job));
    budgetLeftMs_ -= NowMs() - t0;
    auto& e = entries_[sprite];
    return e.state == State::Ready ? &e.region : nullptr;
}

void SpriteAtlas::BeginFrame() {
    budgetLeftMs_ = syncBudgetMs;
    std::vector<Done> finished;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that the uploads below run without the lock and the worker can go on
        // meanwhile.
        finished.swap(done_);
    }
    for (auto& d : finished) Place(d.sprite, d.surface);
    RasteriseLater();
}

void SpriteAtlas::RasteriseLater() {
    // At least one a frame, so that a picture dearer than the whole budget still comes.
    bool first = true;
    while (!later_.empty() && (first || budgetLeftMs_ > 0)) {
        first = false;
        auto [sprite, job] = std::move(later_.front());
        later_.pop_front();
        double t0 = NowMs();
        Place(sprite, rasteriser_.Rasterise(job));
        budgetLeftMs_ -= NowMs() - t0;
    }
}

// Finishes pictures already asked for through Find, whatever the budget; sprites not yet looked up
// are not made. The closing BeginFrame uploads the worker's results, so their regions are ready on
// return.
void SpriteAtlas::Flush() {
    while (!later_.empty()) {
        auto [sprite, job] = std::move(later_.front());
        later_.pop_front();
        Place(sprite, rasteriser_.Rasterise(job));
    }
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
    }
    BeginFrame();
}

void SpriteAtlas::WorkerLoop() {
    SpriteRasteriser own;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) return;
        auto [sprite, job] = std::move(jobs_.front());
        jobs_.pop_front();
        ++busy_;
        // Rasterising runs unlocked, so the frame thread can queue jobs and collect results in the
        // meantime.
        lock.unlock();
        SDL_Surface* s = own.Rasterise(job);
        lock.lock();
        --busy_;
        if (stop_) {
            if (s) SDL_FreeSurface(s);
            return;
        }
        // A null surface is passed on too: Place needs it to turn the entry from Queued to Empty.
        done_.push_back({sprite, s});
        if (jobs_.empty() && busy_ == 0) idle_.notify_all();
    }
}
