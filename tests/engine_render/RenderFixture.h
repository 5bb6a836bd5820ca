/*
 * Gives render tests a private content folder, a camera and a way to read colours back. A test
 * writes art, loads it with Catalogue, builds objects, calls Render, then samples the surface held
 * in shot through At and compares with Near. At and Keep dereference shot, so Render must come
 * first.
 */
#pragma once
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprites.h"
#include "support/EngineReset.h"
#include "support/TempFolder.h"

struct Rgba {
    int r, g, b, a;
};

// A content folder of its own (fonts linked in, art and catalogue written by the test) and a
// camera; everything is undone afterwards.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files::CreateFolder(dir + "/art");
        Files::CreateFolder(dir + "/sprites");
        ASSERT_EQ(symlink(TILECAFE_TEST_FONTS, (dir + "/fonts").c_str()), 0);
        Files::SetContentPath(dir);
        Sprites::Clear();
        Log::SetQuiet(true);
        // History is emptied so that tests counting log lines see only their own.
        Log::ClearHistory();
        camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
    }

    void WriteFile(const std::string& rel, const std::string& text) {
        // The temporary stream closes here, so the file is complete on return. It creates files
        // but not folders, so the folder named in rel must exist.
        std::ofstream(dir + "/" + rel, std::ios::binary) << text;
    }
    static std::string SolidSvg(const char* fill, int w = 100, int h = 100) {
        return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" +
               std::to_string(h) + "' viewBox='0 0 " + std::to_string(w) + " " + std::to_string(h) + "'><rect width='" +
               std::to_string(w) + "' height='" + std::to_string(h) + "' fill='" + fill + "'/></svg>";
    }
    void Catalogue(const std::string& json) {
        WriteFile("sprites/test.json", json);
        Sprites::Load(dir);
    }

    // Renders offscreen; samples take reference-screen pixels (origin lower left).
    SDL_Surface* Render(int width = 540, int height = 960) {
        shot = Renderer::RenderOffscreen(width, height);
        return shot;
    }
    Rgba At(float x, float y) const {
        // One scale, taken from the height, serves both axes, so the shot must keep the reference
        // proportions. In a 540 x 960 shot of the 1920-high screen k is 0.5 and (540, 960) reads
        // column 270, row 480. Surface rows count from the top, hence the flip of y; y = 0 gives
        // row 960, clamped to 959.
        float k = static_cast<float>(shot->h) / Screen::height;
        int px = std::clamp(static_cast<int>(x * k), 0, shot->w - 1);
        int py = std::clamp(static_cast<int>((Screen::height - y) * k), 0, shot->h - 1);
        // The pitch counts bytes and a pixel takes four.
        Uint32 v = static_cast<const Uint32*>(shot->pixels)[py * (shot->pitch / 4) + px];
        return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF),
                static_cast<int>(v >> 24)};
    }
    static bool Near(Rgba c, Rgba want, int tolerance = 6) {
        // Alpha is left out of the comparison.
        return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
               std::abs(c.b - want.b) <= tolerance;
    }
    static Rgba Hex(const char* hex) {
        Color c = Color::Hex(hex);
        return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                static_cast<int>(std::lround(c.b * 255)), 255};
    }
    Rgba Background() const { return Hex("#F6E7D2"); }
    // Keeps a copy for people to look at when TILECAFE_SCREENSHOT_DIR is set.
    void Keep(const std::string& name) {
        if (const char* out = std::getenv("TILECAFE_SCREENSHOT_DIR")) {
            EXPECT_TRUE(Renderer::Screenshot(std::string(out) + "/" + name + ".png", shot->w, shot->h));
        }
    }

    TempFolder folder;
    // Initialised from folder, so it must stay declared after it.
    const std::string dir = folder.path;
    Camera* camera = nullptr;
    SDL_Surface* shot = nullptr;
    // Declared last, so it is destroyed first, while the folder object is still alive.
    EngineReset reset{[] {
        Renderer::Shutdown();
        Sprites::Clear();
        Log::SetQuiet(false);
    }};
};

inline ::std::ostream& operator<<(::std::ostream& os, const Rgba& c) {
    return os << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}
