#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Marks an object as a target of the tutorial's pointing hand and remembers what kind of target it
// is: the first station, meal, tile or button among the object's components.
class TutorItem : public Component {
    TC_COMPONENT(TutorItem)
public:
    enum class Kind { None, Station, Meal, Tile, Button };

    Component* GetItemType() const;
    Kind kind() const { return GetItemType() ? kind_ : Kind::None; }

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;

private:
    // Looked up on creation, or on first use for a marker added before its object woke.
    void Resolve() const;
    mutable Ref<Component> item_;
    mutable Kind kind_ = Kind::None;
    mutable bool resolved_ = false;
};
