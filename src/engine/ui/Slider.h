#pragma once
#include "engine/core/Component.h"
#include "engine/ui/ActionList.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"

// A left-to-right slider: a press or drag sets the value from the touch's place along its rectangle.
class Slider : public Component, public IPointerHandler {
    TC_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    ActionList<float> onValueChanged;
    Ref<Image> fillImage;             // horizontal fill that shows the value
    Transform* handleRect = nullptr;  // moved along the track

    float value() const { return value_; }
    void SetValue(float v);  // raises onValueChanged when it changes
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;

    bool IsInteractable() const;  // its own flag and the fade groups above it
    void Awake() override;
    void OnPointerDown(PointerEventData&) override;
    void OnDrag(PointerEventData&) override;
    bool HandlesDrag() const override { return true; }
    void Inspect(nlohmann::json& out) const override;

private:
    void Apply(float v, bool notify);
    void SetFromPointer(Vector2 screen);
    float value_ = 0;
};
