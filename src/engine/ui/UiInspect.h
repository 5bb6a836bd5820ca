#pragma once
// Value formats the automation driver reads: colours and vectors as arrays, references as paths.
// Included by the .cpp files of the UI components only.
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace UiInspect {

inline nlohmann::json ToJson(Color c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }
inline nlohmann::json ToJson(Vector2 v) { return nlohmann::json::array({v.x, v.y}); }
inline nlohmann::json PathOf(const GameObject* g) { return g ? nlohmann::json(g->Path()) : nlohmann::json(nullptr); }
inline nlohmann::json PathOf(const Transform* t) { return t ? PathOf(&t->gameObject) : nlohmann::json(nullptr); }
inline nlohmann::json PathOf(const Component* c) { return c ? PathOf(&c->gameObject) : nlohmann::json(nullptr); }

}  // namespace UiInspect
