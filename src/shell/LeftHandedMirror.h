#pragma once
#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Math.h"

// Puts a side button on the other side of its parent while the player's "Left-handed" switch is
// on: its x about the parent's centre is mirrored, at once when the switch changes. What stays on
// its side can instead make room for the column that comes over (`mirrorX` off, `shift`).
class LeftHandedMirror : public Component {
    TC_COMPONENT(LeftHandedMirror)
public:
    bool mirrorX = true;
    Vector2 shift;  // added while left-handed, in the parent's units
    void Apply();
    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;

private:
    float restX_ = 0, restY_ = 0;
    bool mirrored_ = false;
    Connection onChanged_;
};
