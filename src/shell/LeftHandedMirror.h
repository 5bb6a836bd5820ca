#pragma once
#include "engine/core/Component.h"
#include "engine/core/Connection.h"

// Puts a side button on the other side of its parent while the player's "Left-handed" switch is
// on: its x about the parent's centre is mirrored, at once when the switch changes.
class LeftHandedMirror : public Component {
    TC_COMPONENT(LeftHandedMirror)
public:
    void Apply();
    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;

private:
    float restX_ = 0;
    bool mirrored_ = false;
    Connection onChanged_;
};
