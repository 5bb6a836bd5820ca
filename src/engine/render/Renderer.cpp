#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Fonts.h"
#include "engine/render/FramePainter.h"
#include "engine/render/Window.h"

namespace {
// Taken while the program's statics are set up, a moment after the process started.
const auto kStart = std::chrono::steady_clock::now();

struct State {
    Window* window = nullptr;
    std::unique_ptr<FramePainter> windowPainter;
    int generation = 0;
    double firstPresent = -1;
    bool invalidated = true;  // the window needs a whole new frame (first frame, resize, expose)
    bool lastFrameDrawn = false;

    SDL_Surface* surface = nullptr;
    SDL_Renderer* offscreen = nullptr;
    std::unique_ptr<FramePainter> offscreenPainter;
};

// Built on first use. The surface and offscreen renderer are raw pointers, so Shutdown has to
// release them.
State& S() {
    static State s;
    return s;
}

// Process start from the kernel's record, to count the time before main as well.
double MsSinceProcessStart() {
    double sinceStatics = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStart).count();
    FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return sinceStatics;
    char buf[1024];
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // The command name sits in parentheses and may itself contain spaces or ')', so counting
    // fields is reliable only after the last ')'.
    const char* p = std::strrchr(buf, ')');
    if (!p) return sinceStatics;
    // Field 22 (starttime) counting from the field after the command name, which is field 3.
    unsigned long long start = 0;
    // The first space after the name raises this to 3, the twentieth to 22.
    int field = 2;
    for (const char* q = p + 1; *q; ++q) {
        if (*q == ' ') {
            ++field;
            if (field == 22) {
                start = std::strtoull(q + 1, nullptr, 10);
                break;
            }
        }
    }
    timespec now{};
    // The start time is counted from boot, so the current time has to come from a boot-based clock
    // too.
    clock_gettime(CLOCK_BOOTTIME, &now);
    double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    // Ticks to milliseconds: at 100 ticks per second, a start of 12345 becomes 123450 ms.
    double startMs = start * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    double fromKernel = nowMs - startMs;
    // The kernel counts in clock ticks (10 ms); prefer it only when it is clearly the larger.
    return fromKernel > sinceStatics ? fromKernel : sinceStatics;
}
}  // namespace

void Renderer::Attach(Window& window) {
    auto& s = S();
    s.window = &window;
    s.windowPainter.reset();
    s.invalidated = true;
    // A fresh hook per attachment (the engine's hooks may have been cleared since); older ones retire.
    int generation = ++s.generation;
    Engine::AddPhaseHook(Engine::Phase::Render, [generation] {
        if (generation == S().generation) RenderWindowFrame();
    });
}

void Renderer::Detach() {
    auto& s = S();
    // The hook stays registered; the new number turns it into a no-op.
    ++s.generation;
    s.windowPainter.reset();
    s.window = nullptr;
}

void Renderer::RenderWindowFrame() {
    auto& s = S();
    if (!s.window || !s.window->renderer()) return;
    int w = 0, h = 0;
    s.window->OutputSize(w, h);
    if (w <= 0 || h <= 0) return;
    if (!s.windowPainter) {
#ifdef __EMSCRIPTEN__
        constexpr bool kKeepsPixels = true;  // the page's canvas keeps its drawing buffer (main.cpp)
#else
        constexpr bool kKeepsPixels = false;
#endif
        s.windowPainter = std::make_unique<FramePainter>(s.window->renderer(), w, h, windowRasterWorker);
        s.windowPainter->atlas().spreadOverFrames = !windowRasterWorker;
        // A software window keeps its pixels between presents; swapped GPU buffers do not.
        s.windowPainter->SetPartialRedraw(kKeepsPixels || s.window->isSoftware());
    } else {
        SDL_Rect vp = FramePainter::Letterbox(w, h);
        if (!SDL_RectEquals(&vp, &static_cast<const SDL_Rect&>(s.windowPainter->viewport())))
            s.windowPainter->Resize(w, h);
    }
    // A frame that would repeat the one on screen is neither drawn nor presented.
    // A lost picture is drawn whole, and recorded so that the next frame may again draw only changes.
    if (s.invalidated) s.windowPainter->Invalidate();
    s.invalidated = false;
    s.lastFrameDrawn = s.windowPainter->Paint(true);
    if (!s.lastFrameDrawn) return;
    const std::vector<SDL_Rect>& rects = s.windowPainter->paintedRects();
#ifndef __EMSCRIPTEN__
    if (s.window->isSoftware() && !rects.empty()) {
        // A software window's renderer draws into the window's surface, and its present sends all of it to
        // the display: only the rectangles drawn are sent.
        SDL_RenderFlush(s.window->renderer());
        if (SDL_UpdateWindowSurfaceRects(s.window->handle(), rects.data(), static_cast<int>(rects.size())) != 0)
            SDL_RenderPresent(s.window->renderer());
    } else {
        SDL_RenderPresent(s.window->renderer());
    }
#else
    SDL_RenderPresent(s.window->renderer());
#endif
    if (s.firstPresent < 0) {
        s.firstPresent = MsSinceProcessStart();
        const char* probe = std::getenv("TILECAFE_EXIT_AFTER_FIRST_PRESENT");
        if (probe && *probe && std::strcmp(probe, "0") != 0) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::fprintf(stderr, "first-present-ms %.1f epoch-ns %lld renderer %s\n", s.firstPresent,
                         static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                         s.window->isSoftware() ? "software" : "gpu");
            s.window->quitRequested = true;
        }
    }
}

// The returned surface stays owned by the shared state: callers must not free it, a later call of
// the same size paints over it, and one of another size frees it.
SDL_Surface* Renderer::RenderOffscreen(int width, int height) {
    auto& s = S();
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        Log::Error("screenshot size out of range");
        return nullptr;
    }
    if (!s.surface || s.surface->w != width || s.surface->h != height) {
        // Teardown runs from user to used: painter, renderer, then surface.
        s.offscreenPainter.reset();
        if (s.offscreen) SDL_DestroyRenderer(s.offscreen);
        if (s.surface) SDL_FreeSurface(s.surface);
        s.offscreen = nullptr;
        s.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s.surface) {
            Log::Error(std::string("offscreen surface: ") + SDL_GetError());
            return nullptr;
        }
        s.offscreen = SDL_CreateSoftwareRenderer(s.surface);
        if (!s.offscreen) {
            Log::Error(std::string("offscreen renderer: ") + SDL_GetError());
            SDL_FreeSurface(s.surface);
            // A null surface makes the next call build everything again instead of reusing a
            // half-made target.
            s.surface = nullptr;
            return nullptr;
        }
        s.offscreenPainter = std::make_unique<FramePainter>(s.offscreen, width, height, false);
    }
    s.offscreenPainter->Paint();
    // SDL may batch draw commands; flushing makes sure the pixels are in the surface before it is
    // read.
    SDL_RenderFlush(s.offscreen);
    return s.surface;
}

bool Renderer::Screenshot(const std::string& path, int width, int height) {
    SDL_Surface* surface = RenderOffscreen(width, height);
    if (!surface) return false;
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        Log::Error("screenshot not written to " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

FramePainter* Renderer::windowPainter() { return S().windowPainter.get(); }

int Renderer::picturesPending() {
    FramePainter* painter = S().windowPainter.get();
    return painter ? painter->atlas().pendingCount() : 0;
}
FramePainter* Renderer::offscreenPainter() { return S().offscreenPainter.get(); }
double Renderer::firstPresentMs() { return S().firstPresent; }

void Renderer::Invalidate() { S().invalidated = true; }

bool Renderer::lastFrameDrawn() { return S().lastFrameDrawn; }

double Renderer::lastPixelIntervalMs() {
    FramePainter* p = S().windowPainter.get();
    return p && S().window ? p->pixelIntervalMs() : 0;
}

// Leaves the generation alone: a hook still registered passes its check, then returns on the null
// window. Clearing the pointers lets a later RenderOffscreen start afresh.
void Renderer::Shutdown() {
    auto& s = S();
    s.windowPainter.reset();
    s.window = nullptr;
    s.offscreenPainter.reset();
    if (s.offscreen) SDL_DestroyRenderer(s.offscreen);
    if (s.surface) SDL_FreeSurface(s.surface);
    s.offscreen = nullptr;
    s.surface = nullptr;
    Fonts::Shutdown();
}
