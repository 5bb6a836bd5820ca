#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class ScrollRect;

// Scrolls a list so that an item sits in the middle of the visible area.
class ScrollRectEnsureVisible : public Component {
    TC_COMPONENT(ScrollRectEnsureVisible)
public:
    Transform* maskTransform = nullptr;

    void CenterOnItem(Transform& target);
    void CenterOnItem(Transform& target, float time);
    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;

private:
    Vector2 TargetPosition(Transform& target) const;
    Routine Glide(Vector2 from, Vector2 to, float time);
    Ref<ScrollRect> scrollRect_;
    Transform* content_ = nullptr;
};
