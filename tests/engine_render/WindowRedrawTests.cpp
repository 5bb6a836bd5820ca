// The software window redraws only what changed; what it shows must stay what a whole redraw of
// the same frame shows, pixel for pixel, however many frames go by. Played over the game's own
// screens, since their mix of veils, stretched art, masks and breathing buttons is what goes wrong.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <tuple>

#include "engine/automation/ObjectPath.h"
#include "engine/automation/ScreenLocator.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Random.h"
#include "engine/render/FramePainter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprites.h"
#include "engine/render/Window.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Input.h"
#include "scenes/CafeSceneBuilder.h"
#include "scenes/StartSceneBuilder.h"
#include "scenes/TileMatchSceneBuilder.h"
#include "support/EngineReset.h"
#include "support/TapAt.h"
#include "support/TempFolder.h"
#include "tilematch/DeckContainer.h"

namespace {
struct GameScreen {
    const char* name;
    void (*build)();
    bool returning;       // a save of a player on day 6, tutorials done
    const char* opening;  // tapped once built, when set
};

const GameScreen kScreens[] = {
    {"StartNewPlayer", &StartSceneBuilder::Build, false, nullptr},
    {"StartReturning", &StartSceneBuilder::Build, true, nullptr},
    {"Cafe", &CafeSceneBuilder::Build, true, "Overlay/MorningScreen/StartFrame/StartButton"},
    {"TileMatch", &TileMatchSceneBuilder::Build, true, nullptr},
};

struct Size {
    int width, height;
};
const Size kSizes[] = {{540, 960}, {1080, 1920}};

void PrintTo(const GameScreen& s, std::ostream* os) { *os << s.name; }
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }

// What the running test does right after each window frame.
std::function<void()>* afterWindowFrame = nullptr;
int hookGeneration = 0;

class WindowRedraw : public ::testing::TestWithParam<std::tuple<GameScreen, Size>> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Log::SetQuiet(true);
        Tweens::Install();
        Input::Install();
        Files::SetPersistentPath(folder.path);
        Files::SetContentPath(TILECAFE_CONTENT);
        Content::ClearCache();
        if (!Sprites::loaded()) Sprites::Load(TILECAFE_CONTENT);
        PrefStore::Close();
        ASSERT_TRUE(PrefStore::Open());
        Random::InitState(11);
        const GameScreen& screen = std::get<0>(GetParam());
        if (screen.returning) {
            for (const char* key : {"TutorComplete", "TutorBoosterComplete", "TutorMarketComplete"})
                PrefStore::SetInt(key, 1);
            PrefStore::SetInt("Day", 6);
            PrefStore::SetString("loginDay", Clock::Format(Clock::Now().Date()));  // today's reward is taken
        }

        const Size size = std::get<1>(GetParam());
        Window::Options options;
        options.width = size.width;
        options.height = size.height;
        options.software = true;
        options.vsync = false;
        if (!window.Open(options)) GTEST_SKIP() << "this SDL has no offscreen video driver";
        SDL_Surface* shown = SDL_GetWindowSurface(window.handle());
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->w, size.width);
        ASSERT_EQ(shown->h, size.height);
        // The whole redraw goes to a surface like the window's, so that both take SDL's same blitters.
        whole = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, shown->format->format);
        ASSERT_NE(whole, nullptr);
        wholeSdl = SDL_CreateSoftwareRenderer(whole);
        ASSERT_NE(wholeSdl, nullptr);
        // After the window's own hook, so it sees the frame the window just drew; hooks outlive a
        // test, so the earlier tests' ones retire.
        Renderer::Attach(window);
        int generation = ++hookGeneration;
        Engine::AddPhaseHook(Engine::Phase::Render, [generation] {
            if (generation == hookGeneration && afterWindowFrame) (*afterWindowFrame)();
        });

        {
            Engine::BuildScope scope;  // as the scene loader builds: parts are bound before anything wakes
            screen.build();
        }
        Step(60);
        if (screen.opening) Tap(screen.opening);
    }

    void TearDown() override {
        afterWindowFrame = nullptr;
        reset.Run();
        Renderer::Detach();
        Renderer::Shutdown();
        PrefStore::Close();
        if (wholeSdl) SDL_DestroyRenderer(wholeSdl);
        if (whole) SDL_FreeSurface(whole);
        window.Close();
        unsetenv("SDL_VIDEODRIVER");
        Log::SetQuiet(false);
    }

    static void Step(int frames) {
        for (int i = 0; i < frames; ++i) Engine::Frame(1 / 60.f);
    }
    static void Tap(const std::string& path) { TapAt(path); }

    // Pixels that differ between the window and the whole redraw (the unused byte of an opaque
    // format left out), with the box around them.
    long Differences(SDL_Rect& box) const {
        SDL_Surface* shown = SDL_GetWindowSurface(window.handle());
        const SDL_PixelFormat* f = shown->format;
        Uint32 used = f->Amask ? 0xFFFFFFFFu : (f->Rmask | f->Gmask | f->Bmask);
        long n = 0;
        int x0 = shown->w, y0 = shown->h, x1 = -1, y1 = -1;
        for (int y = 0; y < shown->h; ++y) {
            const auto* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shown->pixels) +
                                                            y * shown->pitch);
            const auto* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(whole->pixels) +
                                                            y * whole->pitch);
            for (int x = 0; x < shown->w; ++x) {
                if (((a[x] ^ b[x]) & used) == 0) continue;
                ++n;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
        box = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
        return n;
    }

    // For a person to look at when TILECAFE_SCREENSHOT_DIR is set.
    void Keep(const std::string& what) const {
        const char* out = std::getenv("TILECAFE_SCREENSHOT_DIR");
        if (!out) return;
        std::string stem = std::string(out) + "/redraw-" + std::get<0>(GetParam()).name + "-" +
                           std::to_string(std::get<1>(GetParam()).width) + "-" + what;
        IMG_SavePNG(SDL_GetWindowSurface(window.handle()), (stem + "-window.png").c_str());
        IMG_SavePNG(whole, (stem + "-whole.png").c_str());
    }

    TempFolder folder;
    Window window;
    SDL_Surface* whole = nullptr;
    SDL_Renderer* wholeSdl = nullptr;
    EngineReset reset;
};

TEST_P(WindowRedraw, WhatTheWindowShowsIsAWholeRedrawOfTheFrame) {
    const Size size = std::get<1>(GetParam());
    FramePainter painter(wholeSdl, size.width, size.height, false);
    constexpr int kFrames = 300, kEvery = 4;
    int frame = 0, compared = 0, drawn = 0, skipped = 0, partial = 0;
    double partArea = 0;
    std::string failure;
    std::function<void()> check = [&] {
        ++frame;
        (Renderer::lastFrameDrawn() ? drawn : skipped)++;
        if (FramePainter* p = Renderer::windowPainter()) {
            long whole = static_cast<long>(p->viewport().w) * p->viewport().h;
            if (p->paintedArea() > 0 && p->paintedArea() < whole)
                ++partial, partArea += p->paintedArea() * 100.0 / whole;
        }
        if (!failure.empty() || (frame % kEvery != 0 && frame != kFrames)) return;
        // A picture still being rasterised for the window is not on screen yet: nothing to compare until
        // it is (a busy machine can keep the rasteriser's thread waiting).
        FramePainter* shownBy = Renderer::windowPainter();
        if (!shownBy) return;
        if (shownBy->atlas().pendingCount() > 0) return shownBy->atlas().Flush();
        painter.atlas().Flush();
        painter.Paint();
        SDL_RenderFlush(wholeSdl);
        ++compared;
        SDL_Rect box;
        if (long n = Differences(box); n > 0) {
            failure = "frame " + std::to_string(frame) + ": " + std::to_string(n) + " pixels differ inside " +
                      std::to_string(box.w) + "x" + std::to_string(box.h) + " at " + std::to_string(box.x) + "," +
                      std::to_string(box.y);
            Keep("frame" + std::to_string(frame));
        }
    };
    afterWindowFrame = &check;
    Step(kFrames);
    afterWindowFrame = nullptr;
    std::printf("%d frames drawn, %d repeats skipped, %d drawn in part (on average %.1f%% of the window)\n", drawn,
                skipped, partial, partial ? partArea / partial : 0);
    ASSERT_EQ(failure, "");
    EXPECT_GE(compared, kFrames / kEvery / 2);
    // The screens move a little at rest: some frames redrew only a part of the window.
    EXPECT_GT(partial, 0);
}

INSTANTIATE_TEST_SUITE_P(GameScreens, WindowRedraw,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::ValuesIn(kSizes)),
                         [](const ::testing::TestParamInfo<WindowRedraw::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param).width);
                         });
}  // namespace
