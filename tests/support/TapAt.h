#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/automation/ObjectPath.h"
#include "engine/automation/ScreenLocator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Input.h"

// A finger down and up over the visible centre of the object at `path`, a frame each, as a player taps.
inline void TapAt(const std::string& path) {
    GameObject* g = ObjectPath::Resolve(path);
    ASSERT_TRUE(g && g->activeInHierarchy()) << path;
    auto centre = ScreenLocator::VisibleCentre(*g);
    ASSERT_TRUE(centre) << path;
    Input::PushPointer(PointerKind::Down, *centre);
    Engine::Frame(1 / 60.f);
    Input::PushPointer(PointerKind::Up, *centre);
    Engine::Frame(1 / 60.f);
}
