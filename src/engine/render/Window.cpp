/*
 * Opens an SDL window with a renderer and turns SDL events into game input. Open must succeed
 * before PumpEvents or WindowToCanvas is used; Close undoes it and also cleans up when Open fails
 * halfway. PumpEvents drains the event queue, passing mouse and finger positions through
 * WindowToCanvas to onPointer, and keys and typed text to Input. The mouse press and the active
 * finger are tracked across calls, so a Move or Up is passed on only after its Down.
 */
#include "engine/render/Window.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/render/Camera.h"
#include "engine/render/FramePainter.h"

Window::~Window() { Close(); }

bool Window::Open(const Options& options) {
    // An open window is kept as it is; the new options are ignored.
    if (window_) return true;
    // One finger is one pointer: touch must not come back a second time as mouse events.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "tilecafe: no display for a window (%s); use --headless\n", SDL_GetError());
        return false;
    }
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::fprintf(stderr, "tilecafe: cannot create the window (%s)\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    const char* env = std::getenv("TILECAFE_SOFTWARE_RENDERER");
    // An unset or empty variable, or "0", leaves the choice to the options; any other value forces
    // software.
    bool software = options.software || (env && std::strcmp(env, "0") != 0 && *env);
    if (!software) {
        Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer_ = SDL_CreateRenderer(window_, -1, flags);
    }
    // Reached with no renderer both when software was asked for and when the accelerated one could
    // not be created.
    if (!renderer_) {
        // Without this SDL backs the window's pixels with a GL texture, which loads a whole GL
        // driver (on a virtual display, tens of megabytes and most of a tenth of a second).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        software_ = renderer_ != nullptr;
    } else {
        SDL_RendererInfo info;
        software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        std::fprintf(stderr, "tilecafe: no renderer for the window (%s)\n", SDL_GetError());
        Close();
        return false;
    }
    return true;
}

void Window::Close() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // SDL counts subsystem starts, so each quit must match one start. A non-null window_ marks the
    // start still to be undone, which makes a second Close do nothing. The renderer goes before
    // its window.
    if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    renderer_ = nullptr;
    window_ = nullptr;
}

void Window::OutputSize(int& width, int& height) const {
    width = height = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &width, &height);
}

Vector2 Window::WindowToCanvas(float x, float y) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    OutputSize(ow, oh);
    // Events come in window units, the viewport in output pixels. In a 540x960 window with
    // 1080x1920 output, (270, 240) becomes (540, 480); if the viewport fills the output, that is
    // 3/4 of Screen::height above the bottom.
    float px = x * ow / std::max(1, ww), py = y * oh / std::max(1, wh);
    SDL_Rect vp = FramePainter::Letterbox(ow, oh);
    float s = static_cast<float>(vp.h) / Screen::height;
    if (s <= 0) return {0, 0};
    // Not clamped: a point in the letterbox bars lands outside the canvas, with a negative
    // coordinate or one beyond its size.
    return {(px - vp.x) / s, Screen::height - (py - vp.y) / s};
}

void Window::PumpEvents() {
    SDL_Event e;
    auto emit = [this](PointerKind kind, Vector2 p) {
        // onPointer can be replaced, also with an empty function, and calling that would throw.
        if (onPointer) onPointer(kind, p);
    };
    // A focused text field wants typed text (and, on a phone, the on-screen keyboard); else keys
    // are only keys.
    if (Input::wantsText != textInput_ || !textInputSet_) {
        textInput_ = Input::wantsText;
        textInputSet_ = true;
        if (textInput_) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quitRequested = true; break;
            case SDL_TEXTINPUT:
                // Text still queued from before input was stopped is dropped.
                if (textInput_) Input::PushText(e.text.text);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_MINIMIZED: hidden = true; break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        hidden = false;
                        Renderer::Invalidate();
                        break;
                    // These change what must be drawn but say nothing about visibility, so
                    // `hidden` stays as it is.
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED: Renderer::Invalidate(); break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Mouse events that SDL makes from touches are skipped, as the finger cases below
                // handle them.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                pressed_ = true;
                emit(PointerKind::Down, WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                // A finger only exists while it touches: moves without a press are not pointer events.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !pressed_) break;
                emit(PointerKind::Move, WindowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                // An Up without a Down seen here is dropped. pressed_ is cleared before the
                // callback runs.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !pressed_) break;
                pressed_ = false;
                emit(PointerKind::Up, WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_KEYDOWN:
                // Holding a key sends repeated SDL_KEYDOWN events; only the first is passed on.
                if (!e.key.repeat) Input::PushKey(SDL_GetKeyName(e.key.keysym.sym));
                break;
            case SDL_KEYUP: Input::PushKeyUp(SDL_GetKeyName(e.key.keysym.sym)); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int ww = 1, wh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                // Finger positions run from 0 to 1 across the window, so they are scaled to window
                // units first: 0.5 of a 540 wide window is 270.
                Vector2 p = WindowToCanvas(e.tfinger.x * ww, e.tfinger.y * wh);
                if (e.type == SDL_FINGERDOWN) {
                    if (finger_ != -1) break;  // one pointer: extra fingers are ignored
                    finger_ = e.tfinger.fingerId;
                    emit(PointerKind::Down, p);
                } else if (e.tfinger.fingerId == finger_) {
                    if (e.type == SDL_FINGERUP) {
                        finger_ = -1;
                        emit(PointerKind::Up, p);
                    } else {
                        emit(PointerKind::Move, p);
                    }
                }
                break;
            }
            default: break;
        }
    }
}
