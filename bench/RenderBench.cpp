// Frame cost of the software renderer at the window's default size: 400 sprites and 60 texts,
// with the sprites moving and a few texts changing every frame, as a busy tile-match board would.
// Three runs: no sprite turned, 5% turned (a few tiles shaking), 20% turned. Turned sprites go
// through SDL's triangle path, which costs several times a plain copy on the software renderer.
// Each run twice: a whole frame drawn as a screenshot is, and a frame drawn as the software window
// does (it first finds what changed since the last frame, to skip repeats and redraw only changes).
// Usage: bench_RenderBench [content-dir] [frames] [only]   (run from the build folder: content is there)
// `only` runs the cases whose name starts with it: whole/rest, whole/0, whole/5, whole/20, window/rest, ...
// (one case at a time for an instruction count under callgrind).
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/FramePainter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {
double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Lines other than VmHWM fail to match the literal text, so sscanf returns 1 only once the number
// has been read. The result is -1 if the file can't be opened or has no such line.
long PeakRssKb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

// Nearest-rank percentile: rank ceil(p * n), less one for the index. With 300 times, 0.5 picks
// index 149 and 0.99 picks index 296. The vector must be sorted in ascending order and hold at
// least one value, and p must be above 0.
double Percentile(const std::vector<double>& sorted, double p) {
    size_t i = std::min(sorted.size() - 1, static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size()))) - 1);
    return sorted[i];
}

// This thread's processor time: on a busy machine the wall clock also counts other programs' turns.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Result {
    double first = 0, median = 0, p99 = 0, max = 0, cpuMedian = 0;
    int skipped = 0, partial = 0, whole = 0;  // window frames
};

// A surface kept between frames, as a software window's is.
struct WindowLike {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<FramePainter> painter;
    int skipped = 0, partial = 0, whole = 0;
    WindowLike(int width, int height) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (sdl) {
            painter = std::make_unique<FramePainter>(sdl, width, height, false);
            painter->SetPartialRedraw(true);
        }
    }
    ~WindowLike() {
        painter.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    WindowLike(const WindowLike&) = delete;
    WindowLike& operator=(const WindowLike&) = delete;
    void Paint() {
        painter->Paint(true);
        SDL_RenderFlush(sdl);
        long all = static_cast<long>(painter->viewport().w) * painter->viewport().h;
        (painter->paintedArea() == 0 ? skipped : painter->paintedArea() < all ? partial : whole)++;
    }
};

// `turnedShare`: share of the tiles that turn a little every frame, or below 0 for a board at rest
// (nothing moves or changes); `window`: drawn as the window is.
Result Run(int frames, float turnedShare, bool window, bool print) {
    const auto& faces = Sprites::GetSet("TileFaces");
    const Sprite* body = Sprites::Get("TileBody");
    const Sprite* backdrop = Sprites::Get("TileBackdrop");

    GameObject::Create("Main Camera")->AddComponent<Camera>();
    if (backdrop) GameObject::Create("Backdrop")->AddComponent<SpriteRenderer>()->sprite = backdrop;
    // 200 tiles, each a body and a face: 400 sprite renderers (plus the backdrop).
    std::vector<Transform*> tiles;
    for (int i = 0; i < 200; ++i) {
        GameObject* tile = GameObject::Create("Tile");
        tile->transform.localPosition = {-2.4f + (i % 8) * 0.68f, -4 + (i / 8) * 0.33f, 0};
        auto* b = tile->AddComponent<SpriteRenderer>();
        b->sprite = body;
        b->sortingOrder = i * 2;
        GameObject* face = GameObject::Create("Face", &tile->transform);
        auto* f = face->AddComponent<SpriteRenderer>();
        f->sprite = faces[static_cast<size_t>(i) % faces.size()];
        f->sortingOrder = i * 2 + 1;
        tiles.push_back(&tile->transform);
    }
    Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    std::vector<Text*> texts;
    const char* words[] = {"Coins", "Level 12", "Serve the waffles!", "Day 3", "Best score", "Tap to continue"};
    for (int i = 0; i < 60; ++i) {
        GameObject* g = GameObject::Create("Label", &canvas->transform);
        g->transform.size = {320, 60};
        g->transform.SetPosition({180.f + (i % 3) * 360, 1880.f - (i / 3) * 90, 0});
        auto* t = g->AddComponent<Text>();
        t->text = words[i % 6];
        t->fontSize = 36 + (i % 4) * 4;
        t->outline = i % 5 == 0;
        t->color = Color::Hex("#5A3A20");
        texts.push_back(t);
    }

    const int width = 540, height = 960;
    std::unique_ptr<WindowLike> shown;
    if (window) shown = std::make_unique<WindowLike>(width, height);
    auto paint = [&] {
        if (shown) shown->Paint();
        else Renderer::RenderOffscreen(width, height);
    };
    Result r;
    auto t0 = std::chrono::steady_clock::now();
    paint();
    r.first = Ms(t0, std::chrono::steady_clock::now());
    int turnedEvery = turnedShare > 0 ? static_cast<int>(std::lround(1 / turnedShare)) : 0;
    std::vector<double> times, cpu;
    for (int f = 0; f < frames; ++f) {
        for (size_t i = 0; i < tiles.size() && turnedShare >= 0; ++i) {
            Transform* t = tiles[i];
            t->localPosition.x += 0.002f * std::sin(f * 0.1f + static_cast<float>(i));
            if (turnedEvery > 0 && i % static_cast<size_t>(turnedEvery) == 0)
                t->localEulerAngles.z = 10 * std::sin(f * 0.05f + static_cast<float>(i));
        }
        // A score counter and four timers change every frame.
        for (int k = 0; k < 5 && turnedShare >= 0; ++k)
            texts[static_cast<size_t>(k)]->text = std::to_string(1000 + f * (k + 1));
        Engine::Frame(1 / 60.f);
        auto a = std::chrono::steady_clock::now();
        double c = CpuMs();
        paint();
        cpu.push_back(CpuMs() - c);
        times.push_back(Ms(a, std::chrono::steady_clock::now()));
    }
    std::sort(times.begin(), times.end());
    r.median = Percentile(times, 0.5);
    r.p99 = Percentile(times, 0.99);
    r.max = times.back();
    std::sort(cpu.begin(), cpu.end());
    r.cpuMedian = Percentile(cpu, 0.5);
    if (shown) r.skipped = shown->skipped, r.partial = shown->partial, r.whole = shown->whole;
    FramePainter* p = shown ? shown->painter.get() : Renderer::offscreenPainter();
    if (print) {
        std::printf("software renderer %dx%d, %d sprites + %d texts, %d frames\n", width, height, p->stats().sprites,
                    p->stats().texts, frames);
        std::printf("draw calls %d, atlas %zu KiB in %d pages, text cache %zu entries %zu KiB\n", p->stats().drawCalls,
                    p->atlas().textureBytes() / 1024, p->atlas().pageCount(), p->texts().entries(),
                    p->texts().bytes() / 1024);
    }
    shown.reset();
    Engine::Reset();
    Renderer::Shutdown();
    return r;
}
}  // namespace

int main(int argc, char** argv) {
    std::string content = argc > 1 ? argv[1] : "content";
    int frames = argc > 2 ? std::atoi(argv[2]) : 300;
    std::string only = argc > 3 ? argv[3] : "";
    Files::SetContentPath(content);
    Log::SetQuiet(true);
    if (Sprites::Load(content) == 0 || Sprites::GetSet("TileFaces").empty() || !Sprites::Get("TileBody")) {
        std::fprintf(stderr, "the catalogue under %s/sprites lacks TileFaces/TileBody\n", content.c_str());
        return 1;
    }
    bool first = true;
    for (bool window : {false, true}) {
        std::printf("%s\n", window ? "as the window draws (finding what changed first):" : "whole frames:");
        for (float share : {-1.f, 0.f, 0.05f, 0.2f}) {
            std::string name = std::string(window ? "window/" : "whole/") +
                               (share < 0 ? std::string("rest") : std::to_string(std::lround(share * 100)));
            if (name.compare(0, only.size(), only) != 0) continue;
            Result r = Run(frames, share, window, first);
            if (first) std::printf("first frame (rasterising everything): %.1f ms\n", r.first);
            first = false;
            if (share < 0) std::printf("board at rest:        ");
            else std::printf("%2.0f%% of tiles turning: ", share * 100);
            std::printf("frame median %.2f ms, p99 %.2f ms, max %.2f ms (processor time median %.2f ms)\n", r.median,
                        r.p99, r.max, r.cpuMedian);
            if (window)
                std::printf("    %d frames skipped as repeats, %d drawn in part, %d whole\n", r.skipped, r.partial,
                            r.whole);
        }
    }
    std::printf("peak RSS %ld KiB\n", PeakRssKb());
    return 0;
}
