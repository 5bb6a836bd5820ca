#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/ActionList.h"
#include "engine/ui/PointerEvents.h"

// A scroll view: drags move `content` inside `viewport`, with a little inertia.
class ScrollRect : public Component, public IPointerHandler {
    TC_COMPONENT(ScrollRect)
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Transform* content = nullptr;
    Transform* viewport = nullptr;  // this object when left empty
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;
    ActionList<Vector2> onValueChanged;

    // 0..1 on each axis: x 0 = content's left edge on the viewport's left edge, y 0 = bottom on
    // bottom. Content no bigger than the viewport reads 0 (or 1 when it sits past the low edge).
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);
    void StopMovement() { velocity_ = {0, 0}; }

    // How long an elastic overshoot takes to settle, in seconds.
    float elasticity = 0.1f;
    Vector2 velocity() const { return velocity_; }

    void Update() override;
    void OnInitializePotentialDrag(PointerEventData&) override;
    void OnBeginDrag(PointerEventData&) override;
    void OnDrag(PointerEventData&) override;
    void OnEndDrag(PointerEventData&) override;
    bool HandlesDrag() const override { return true; }
    void Inspect(nlohmann::json& out) const override;

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };
    Transform& View() const;
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;  // in the viewport's space, grown to the viewport when smaller
    // How far content moved by `delta` (viewport space) would have to go back to cover the viewport.
    Vector2 CalculateOffset(Vector2 delta) const;
    Vector2 ToContentParent(Vector2 viewVector) const;
    Vector2 ToView(Vector2 contentParentVector) const;
    void SetContentPosition(Vector2 p);
    void SetNormalized(int axis, float value);
    void Clamp();
    Vector2 velocity_{0, 0};
    bool dragging_ = false;
    Vector2 pointerStart_{0, 0};
    Vector2 contentStart_{0, 0};
    Vector2 previous_{0, 0};
    bool hasPrevious_ = false;
};
