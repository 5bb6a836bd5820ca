/*
 * Tints the coffee places once, at start, from the saved number of usable ones, taking 1 when none
 * is saved.
 */
#include "cafe/CoffeeSpot.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/SpriteRenderer.h"
#include "shell/PrefKeys.h"

void CoffeeSpot::Start() {
    int usable = PrefStore::GetInt(PrefKeys::CoffeeSpots, 1);
    // With 2 saved and three places, indices 0 and 1 become opaque and index 2 gets unusableAlpha.
    for (size_t i = 0; i < spaces.size(); ++i)
        if (spaces[i]) spaces[i]->color = Color(1, 1, 1, static_cast<int>(i) < usable ? 1.f : unusableAlpha);
}

void CoffeeSpot::Inspect(nlohmann::json& out) const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& s : spaces) list.push_back(s ? nlohmann::json(s->gameObject.Path()) : nlohmann::json(nullptr));
    out["spaces"] = list;
}
