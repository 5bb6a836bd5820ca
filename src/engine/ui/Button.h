#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "engine/ui/ActionList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

// Fires onClick when a touch that began on it is released on it. Pressing darkens the target
// graphic and gives a small squeeze.
class Button : public Component, public IPointerHandler {
    TC_COMPONENT(Button)
public:
    ActionList<> onClick;
    // Any button's click, before its own listeners run: one place for the game's click sound.
    static inline Event<> onAnyClick;
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // set to the Image on the same object when left empty

    bool IsInteractable() const;  // its own flag and the fade groups above it
    void Awake() override;
    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;
    void OnPointerClick(PointerEventData&) override;
    void OnDisable() override;
    void Inspect(nlohmann::json& out) const override;

    static constexpr float pressedTint = 0.85f;
    static constexpr float pressedScale = 0.95f;

private:
    void Unpress();
    bool pressed_ = false;
    Ref<Graphic> tinted_;
    Color restColor_;
    Color pressedColor_;
    Vector3 restScale_;
    Vector3 pressedScale_;
    static inline const ResetOnEngineReset resets_{onAnyClick};
};
