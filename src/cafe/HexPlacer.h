#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

class GameObject;
class Transform;

// An anchor of the cafe scene whose spot can be read in percent of the screen and which can be
// moved under another parent.
class HexPlacer : public Component {
    TC_COMPONENT(HexPlacer)
public:
    // What the scene builder made of the anchor.
    struct Parts {
        GameObject* spot = nullptr;  // the point read; the anchor itself when none
        GameObject* newTargetParent = nullptr;
    };
    void Bind(const Parts& parts);

    static inline Ref<HexPlacer> Instance;
    Ref<GameObject> newTargetParent;

    // The spot in percent of the screen: (0, 100) at the bottom left, about (100, 0) at the top right.
    Vector3 GetPos() const;
    void ChangePlace(Transform* newParent = nullptr);

    // A screen point (pixels, origin bottom left) in percent of a screen of that size. A screen
    // narrower or lower than 100 pixels counts one pixel per percent instead of dividing by 0.
    static Vector3 ScreenPercent(Vector3 screenPoint, int width, int height);

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Ref<GameObject> spot_;
    static inline const ResetOnEngineReset resets_{Instance};
};
