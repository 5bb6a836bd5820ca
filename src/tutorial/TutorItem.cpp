/*
 * Finds the component that makes an object a tutorial target and caches it with its kind, on
 * waking or on the first query, whichever comes first.
 */
#include "tutorial/TutorItem.h"

#include <nlohmann/json.hpp>

#include "cafe/MealManager.h"
#include "cafe/MergeGenerator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "tilematch/Tile.h"

void TutorItem::Awake() { Resolve(); }

Component* TutorItem::GetItemType() const {
    if (!resolved_) Resolve();
    return item_;
}

void TutorItem::Resolve() const {
    // Set before the search, so a failed lookup is not repeated by each later query.
    resolved_ = true;
    for (auto& c : gameObject.components()) {
        Component* p = c.get();
        if (p == static_cast<const Component*>(this)) continue;
        // Component order decides, not the order of these tests: a Button listed before a Tile
        // makes the target a Button.
        if (dynamic_cast<MergeGenerator*>(p)) kind_ = Kind::Station;
        else if (dynamic_cast<MealManager*>(p)) kind_ = Kind::Meal;
        else if (dynamic_cast<Tile*>(p)) kind_ = Kind::Tile;
        else if (dynamic_cast<Button*>(p)) kind_ = Kind::Button;
        else continue;
        item_ = p;
        return;
    }
    Log::Error("TutorItem on " + gameObject.Path() + " finds nothing to point at");
}

void TutorItem::Inspect(nlohmann::json& out) const {
    // Indexed by the enum's value, so the names must keep the order of Kind.
    static const char* names[] = {"None", "Station", "Meal", "Tile", "Button"};
    out["kind"] = names[static_cast<int>(kind())];
}
