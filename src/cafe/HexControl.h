#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class GameObject;
class Image;

// Holds a hidden black cover and runs a short placement routine when the cafe scene is entered.
class HexControl : public Component {
    TC_COMPONENT(HexControl)
public:
    Ref<Image> fake;
    Ref<GameObject> fakeImage;
    bool preTutor = false;

    void HexPlacement();
    void HexNewPos();
    void HexClose() {}
    void HexOpen() {}
    void HexReLaunch() {}
    // Placement routines run so far (for the automation and tests).
    int Placements() const { return placements_; }

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;

private:
    void OnGameEntered(bool entered);
    Routine Wait(float seconds);
    int placements_ = 0;
};
