/*
 * Opens real windows on SDL's offscreen driver and follows mouse events from SDL's queue to the
 * onPointer callback. Events pushed by a test wait until PumpEvents, which turns window pixels
 * into canvas units and also picks up a quit request. The same window then serves as the target of
 * the renderer for one engine frame.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/FramePainter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "support/EngineReset.h"

namespace {
// SDL's offscreen video driver: a real window and event queue without a display.
class Windows : public ::testing::Test {
protected:
    // SDL reads this variable when its video part starts, so it must be set before a window opens.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
    void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }
    EngineReset reset;
};

// SDL_Event is a union, so only the member that belongs to the event type is filled in.
void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = 0;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0;
    }
    SDL_PushEvent(&e);
}
}  // namespace

TEST_F(Windows, MouseBecomesPointerEventsInCanvasPixelsFromTheLowerLeft) {
    Window window;
    Window::Options options;
    options.width = 540;
    options.height = 960;
    options.software = true;
    if (!window.Open(options)) GTEST_SKIP() << "this SDL has no offscreen video driver";
    struct Seen {
        PointerKind kind;
        Vector2 at;
    };
    std::vector<Seen> seen;
    window.onPointer = [&](PointerKind k, Vector2 p) { seen.push_back({k, p}); };
    PushMouse(SDL_MOUSEMOTION, 10, 10);  // no press yet: not a pointer event
    PushMouse(SDL_MOUSEBUTTONDOWN, 0, 0);
    // The canvas is 1080 by 1920, twice the window each way, with y counted upwards: (270, 480)
    // becomes (540, 1920 - 960), which is (540, 960).
    PushMouse(SDL_MOUSEMOTION, 270, 480);
    PushMouse(SDL_MOUSEBUTTONUP, 540, 960);
    window.PumpEvents();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, PointerKind::Down);
    EXPECT_NEAR(seen[0].at.x, 0, 0.01);
    EXPECT_NEAR(seen[0].at.y, 1920, 0.01);
    EXPECT_EQ(seen[1].kind, PointerKind::Move);
    EXPECT_NEAR(seen[1].at.x, 540, 0.01);
    EXPECT_NEAR(seen[1].at.y, 960, 0.01);
    EXPECT_EQ(seen[2].kind, PointerKind::Up);
    EXPECT_NEAR(seen[2].at.x, 1080, 0.01);
    EXPECT_NEAR(seen[2].at.y, 0, 0.01);

    // A wider window letterboxes: its middle column is the screen.
    SDL_SetWindowSize(window.handle(), 1000, 960);
    // At height 960 the screen is 540 wide, leaving (1000 - 540) / 2 = 230 pixels on each side.
    // Column 500 is therefore (500 - 230) * 2 = 540 on the canvas, and column 230 is its left
    // edge.
    Vector2 centre = window.WindowToCanvas(500, 480);
    EXPECT_NEAR(centre.x, 540, 0.5);
    EXPECT_NEAR(centre.y, 960, 0.5);
    EXPECT_NEAR(window.WindowToCanvas(230, 0).x, 0, 0.5);

    // Attached, each engine frame draws and presents into the window.
    Renderer::Attach(window);
    Engine::Frame(1 / 60.f);
    EXPECT_GE(Renderer::firstPresentMs(), 0);
    ASSERT_NE(Renderer::windowPainter(), nullptr);
    EXPECT_EQ(Renderer::windowPainter()->viewport().w, 540);
    // The window is a local and is gone before the fixture's TearDown runs, so the renderer lets
    // go of it here.
    Renderer::Detach();
    Engine::Reset();
    Renderer::Shutdown();

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window.PumpEvents();
    EXPECT_TRUE(window.quitRequested);
}

TEST(WindowWithoutDisplay, OpenFailsWithAReason) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    Window window;
    // Capturing has to start before Open, which writes its reason to stderr.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(window.Open());
    std::string err = testing::internal::GetCapturedStderr();
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_NE(err.find("headless"), std::string::npos) << err;
    EXPECT_FALSE(window.isOpen());
}
