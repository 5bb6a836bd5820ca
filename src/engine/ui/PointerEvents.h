#pragma once
#include "engine/core/Math.h"

// A touch as UI elements see it; positions in canvas pixels, origin lower left.
struct PointerEventData {
    Vector2 position;
    Vector2 pressPosition;
    Vector2 delta;
    bool dragging = false;
    bool used = false;
};

// Implemented by UI components that react to touches (buttons, sliders, scroll views...). The
// element under the touch gets the events, or the nearest ancestor that handles them.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    // Release inside the element that took the press.
    virtual void OnPointerClick(PointerEventData&) {}
    // A press landed inside this drag handler (a scroll view stops gliding here).
    virtual void OnInitializePotentialDrag(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
    // Whether this handler wants drags (a button inside a scroll view passes drags on).
    virtual bool HandlesDrag() const { return false; }
};
