#pragma once
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

class TapArea;

enum class PointerKind { Down, Move, Up };

// The touch queue and its routing. The window and the automation driver push pointer events; the
// engine routes them in its input phase: a press goes to the topmost UI element that takes touches
// (and so to the nearest pointer handler on it or above it), and only when no UI element is under
// it to the topmost enabled tap area of the world. One pointer: a new press ends the one before.
class Input {
public:
    using PointerKind = ::PointerKind;

    // Hooks touch routing into the input phase and layout into the late-update phase. Calling it
    // again replaces the earlier hooks (safe after Engine::ClearPhaseHooks).
    static void Install();
    // `screen` is in canvas pixels of the 1080x1920 reference screen, origin lower left.
    static void PushPointer(PointerKind kind, Vector2 screen);
    // A key press by its SDL key name ("Escape", "Return", "AC Back"), from the window or the driver.
    static void PushKey(std::string name);
    // Its release; between the two the key is held.
    static void PushKeyUp(std::string name);
    // Typed text (UTF-8), from the window's text input or the driver; raised as onText in order
    // with the keys.
    static void PushText(std::string text);
    static bool KeyHeld(const std::string& name);
    // Routes every queued event now (the input phase calls this).
    static void Process();
    // Forgets the queues, the touch in progress, the counters, the held keys and the onAnyPress,
    // onKey, onKeyUp and onText handlers.
    static void Reset();

    static bool IsPointerDown() { return down_; }
    static Vector2 PointerPosition() { return position_; }

    // What took the last press: the UI handler's object, the tap area's object, or null (nothing
    // under it, or a UI element without a handler swallowed it).
    static inline Ref<GameObject> lastPressTarget;
    // Its path taken at the press (still there when a click destroys the target), or "".
    static inline std::string lastPressTargetPath;
    // The UI element (graphic) the last press hit, handler or not; null when it reached the world.
    static inline Ref<GameObject> lastPressGraphic;
    // Presses routed in this frame's input phase.
    static inline int pressCountThisFrame = 0;
    // Raised for every press, whatever it hits.
    static inline Event<> onAnyPress;
    // Raised in the input phase for every key press, with its key name.
    static inline Event<const std::string&> onKey;
    // Raised for every key release, after the presses queued with it.
    static inline Event<const std::string&> onKeyUp;
    // Raised for typed text, in order with the keys.
    static inline Event<const std::string&> onText;
    // A text field has the focus: the window asks the system for text input (an on-screen keyboard).
    static inline bool wantsText = false;

    // The topmost UI element that takes touches at `screen`, or null.
    static GameObject* RaycastUI(Vector2 screen);
    // The topmost enabled tap area at `screen` (world point through the main camera), or null.
    static TapArea* TapAreaAt(Vector2 screen);
    // Screen to world through the main camera; without one, the default 10-unit-tall view.
    static Vector2 ScreenToWorld(Vector2 screen);

    // Replays: each pushed event is shown to these first (the recorder writes it down); one that
    // answers false drops the event (a replay takes only its own). Reset leaves them alone.
    static inline std::function<bool(PointerKind, Vector2)> onPointerPushed;
    static inline std::function<bool(const std::string& name, bool up)> onKeyPushed;
    static inline std::function<bool(const std::string& text)> onTextPushed;

    // Moves a press must travel (canvas pixels) before it becomes a drag.
    static constexpr float dragThreshold = 10;

private:
    static void Press(Vector2 screen);
    static void Move(Vector2 screen);
    static void Release(Vector2 screen);
    static inline bool down_ = false;
    static inline Vector2 position_{0, 0};
    static inline const ResetOnEngineReset resets_{Reset};
};
