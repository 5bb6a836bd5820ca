// Stand-in for the game's start when measuring the renderer's share of startup: opens the window,
// reads the sprite catalogue, builds a loading-screen-like first frame (full-screen art, a panel,
// a progress bar, emoji, text) and runs frames until the first present. With
// TILECAFE_EXIT_AFTER_FIRST_PRESENT=1 it prints the first-present time and exits; bench/startup.sh
// runs it (or the game itself) under Xvfb.
// Usage: bench_StartupProbe [content-dir]
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {
Image* Picture(Transform* parent, const char* sprite, Vector2 centre, Vector2 size, Image::Type type) {
    GameObject* g = GameObject::Create(sprite, parent);
    g->transform.size = size;
    g->transform.SetPosition({centre.x, centre.y, 0});
    auto* image = g->AddComponent<Image>();
    image->sprite = Sprites::Get(sprite);
    image->type = type;
    return image;
}
}  // namespace

int main(int argc, char** argv) {
    std::string content = argc > 1 ? argv[1] : "content";
    Files::SetContentPath(content);
    Window window;
    if (!window.Open()) return 2;
    Renderer::Attach(window);
    Sprites::Load(content);

    GameObject::Create("Main Camera")->AddComponent<Camera>();
    if (const Sprite* bg = Sprites::Get("CafeInterior"))
        GameObject::Create("Backdrop")->AddComponent<SpriteRenderer>()->sprite = bg;
    Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    Transform* root = &canvas->transform;
    Picture(root, "Panel", {540, 1000}, {760, 520}, Image::Type::Sliced);
    Picture(root, "ProgressBg", {540, 820}, {600, 56}, Image::Type::Sliced);
    Image* fill = Picture(root, "ProgressFill", {540, 820}, {600, 56}, Image::Type::Filled);
    fill->fillAmount = 0.3f;
    Picture(root, "Coin", {300, 1100}, {96, 96}, Image::Type::Simple);
    Picture(root, "PointerHand", {780, 1100}, {160, 160}, Image::Type::Simple);
    GameObject* title = GameObject::Create("Title", root);
    title->transform.size = {700, 140};
    title->transform.SetPosition({540, 1400, 0});
    auto* text = title->AddComponent<Text>();
    text->text = "Tile Café";
    text->fontSize = 96;
    text->outline = true;

    auto last = std::chrono::steady_clock::now();
    for (int frame = 0; !window.quitRequested && frame < 600; ++frame) {
        window.PumpEvents();
        auto now = std::chrono::steady_clock::now();
        Engine::Frame(std::chrono::duration<float>(now - last).count());
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    std::printf("first present %.1f ms after process start\n", Renderer::firstPresentMs());
    Engine::Reset();
    Renderer::Detach();
    Renderer::Shutdown();
    window.Close();
    return 0;
}
