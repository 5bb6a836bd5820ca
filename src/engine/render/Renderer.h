#pragma once
#include <string>

#include "engine/render/Camera.h"

class FramePainter;
class Window;
struct SDL_Surface;

// Draws the loaded scenes. Windowed, it draws and presents once a frame from the engine's render
// phase; headless, nothing is drawn until a screenshot is asked for, which renders offscreen with
// SDL's software renderer.
class Renderer {
public:
    // Draws into `window` from now on, from a render-phase hook. The window must outlive the
    // attachment; call Detach before closing it. Attach again after Engine::ClearPhaseHooks.
    static void Attach(Window& window);
    static void Detach();
    // Draws the current frame into the attached window and presents it (what the hook runs); a
    // frame whose draws would all repeat the one on screen is skipped.
    static void RenderWindowFrame();
    // The window's picture was lost or resized: the next frame is drawn whatever it holds.
    static void Invalidate();
    // Whether the last window frame was drawn (false: it repeated the picture on screen).
    static bool lastFrameDrawn();
    // FramePainter::pixelIntervalMs of the window's last frame (0 without a window).
    static double lastPixelIntervalMs();

    // Renders the current frame offscreen and writes a PNG. False (logged) when it cannot.
    [[nodiscard]] static bool Screenshot(const std::string& path, int width = Screen::width,
                                         int height = Screen::height);
    // Renders offscreen; the ARGB8888 surface belongs to the renderer and lives until the next call.
    static SDL_Surface* RenderOffscreen(int width = Screen::width, int height = Screen::height);

    // The painter of the window or of the last offscreen render (stats, caches), or null.
    static FramePainter* windowPainter();
    static FramePainter* offscreenPainter();
    // Sprite pictures the window still has to make (0 without a window).
    static int picturesPending();
    // Whether the window's pictures may be made on a worker thread (never in the page, which has
    // none); without one they are spread over frames. Read when the window's first frame is drawn.
#ifdef __EMSCRIPTEN__
    static inline bool windowRasterWorker = false;
#else
    static inline bool windowRasterWorker = true;
#endif
    // Frees every renderer resource (textures, fonts, the offscreen surface).
    static void Shutdown();

    // Milliseconds from process start to the first present of the window, or -1 before it.
    static double firstPresentMs();
    // With TILECAFE_EXIT_AFTER_FIRST_PRESENT set, the first present prints its time on standard
    // error and asks the window to quit: the startup benchmark reads it.
};
