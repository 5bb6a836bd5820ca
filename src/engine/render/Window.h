#pragma once
#include <SDL2/SDL.h>

#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Input.h"

// The desktop window: portrait 9:16, resizable, the reference screen letterboxed inside it.
// Mouse and touch become pointer events in canvas pixels (origin lower left).
class Window {
public:
    struct Options {
        int width = 540;
        int height = 960;
        std::string title = "Tile Café";
        // Force SDL's software renderer (also TILECAFE_SOFTWARE_RENDERER=1 in the environment).
        bool software = false;
        bool vsync = true;
    };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window and its renderer (GPU when available, else software). False, with the
    // reason on standard error, when there is no display or no renderer.
    [[nodiscard]] bool Open(const Options& options);
    [[nodiscard]] bool Open() { return Open(Options{}); }
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // Handles pending SDL events: pointer events go to onPointer (by default Input::PushPointer),
    // key presses (not their repeats) to Input::PushKey, a close request sets quitRequested.
    void PumpEvents();
    std::function<void(PointerKind, Vector2)> onPointer = [](PointerKind k, Vector2 p) { Input::PushPointer(k, p); };
    bool quitRequested = false;
    // Minimised or hidden: nothing on screen to draw for, so the game waits.
    bool hidden = false;

    SDL_Window* handle() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    bool isSoftware() const { return software_; }
    // Renderer output size in pixels (larger than the window on high-density screens).
    void OutputSize(int& width, int& height) const;
    // A window point (SDL's window coordinates) in canvas pixels, origin lower left.
    Vector2 WindowToCanvas(float x, float y) const;

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    bool pressed_ = false;
    SDL_FingerID finger_ = -1;
    bool textInput_ = false;
    bool textInputSet_ = false;
};
