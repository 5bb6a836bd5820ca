#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/TapArea.h"
#include "support/EngineReset.h"

// A headless scene with touch routing installed; touches are given in canvas pixels, origin lower left.
class UiScene : public ::testing::Test {
protected:
    void SetUp() override { Input::Install(); }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Engine::Frame(1 / 60.f);
    }
    static void Press(Vector2 p) {
        Input::PushPointer(PointerKind::Down, p);
        Step();
    }
    static void MoveTo(Vector2 p) {
        Input::PushPointer(PointerKind::Move, p);
        Step();
    }
    static void Release(Vector2 p) {
        Input::PushPointer(PointerKind::Up, p);
        Step();
    }
    // A press and release on one spot; returns what took the press.
    static GameObject* Tap(Vector2 p) {
        Press(p);
        GameObject* hit = Input::lastPressTarget;
        Release(p);
        return hit;
    }

    static Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        auto* g = GameObject::Create(name);
        auto* c = g->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }
    // An image whose rectangle is centred on `centre` (canvas pixels, for a child of a root canvas).
    static Image* MakeImage(Transform& parent, const std::string& name, Vector2 centre, Vector2 size) {
        auto* g = GameObject::Create(name, &parent);
        g->transform.size = size;
        Vector2 origin = parent.position().xy();
        g->transform.localPosition = {centre.x - origin.x, centre.y - origin.y, 0};
        return g->AddComponent<Image>();
    }
    struct Clicks {
        int count = 0;
    };
    static Button* MakeButton(Transform& parent, const std::string& name, Vector2 centre, Vector2 size,
                              Clicks& clicks) {
        Image* image = MakeImage(parent, name, centre, size);
        auto* b = image->gameObject.AddComponent<Button>();
        b->onClick.AddListener([&clicks] { ++clicks.count; });
        return b;
    }
    // A tap area of the world; screen (540, 960) is world (0, 0), 192 pixels a unit.
    static TapArea* MakeTapArea(const std::string& name, Vector2 world, int layer = 0, int order = 0) {
        auto* g = GameObject::Create(name);
        g->transform.localPosition = {world.x, world.y, 0};
        auto* t = g->AddComponent<TapArea>();
        t->sortingLayer = layer;
        t->sortingOrder = order;
        return t;
    }
    static constexpr Vector2 kCentre{540, 960};

    EngineReset reset;
};
