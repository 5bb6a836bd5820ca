/*
 * Turns a timed list and keyboard input into pointer events, pushed into Input at the position of
 * the tap area they hit. The replay coroutine, set off by StartDayAnim, walks clickSeq and sends
 * whole taps, while the key handlers split a tap into a press on key down and a release on key up.
 * Both paths look up the tap area under a screen point and first bring the cursor there. The
 * cursor image's localPosition is the record of where the cursor is, so replay, steering and key
 * taps all work from the same place.
 */
#include "capture/FakeClicker.h"

#include <nlohmann/json.hpp>

#include "cafe/MergeGameManager.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/TapArea.h"
#include "engine/ui/UiInspect.h"

namespace {
// Without a main camera the world origin counts as the screen's centre: at 100 pixels per unit and
// a width of 800, x = 2 gives 2 * 100 + 400 = 600.
Vector2 ToScreen(Vector3 world) {
    if (Camera* cam = Camera::main()) return cam->WorldToScreenPoint(world).xy();
    return {world.x * Screen::pixelsPerUnit + Screen::width / 2.f,
            world.y * Screen::pixelsPerUnit + Screen::height / 2.f};
}
// The cursor's canvas is full-screen with its origin in the middle.
Vector3 CanvasLocal(Vector2 screen) { return {screen.x - Screen::width / 2.f, screen.y - Screen::height / 2.f, 0}; }
}  // namespace

void FakeClicker::Start() {
    if (Image* cursor = fakeCursor.get()) cursor->gameObject.SetActive(false);
    onDayStartAnim_ = MergeGameManager::StartDayAnim.Once(this, &FakeClicker::StartProcess);
    Input::onKey.AddForLifeOf(this, &FakeClicker::KeyDown);
    Input::onKeyUp.AddForLifeOf(this, &FakeClicker::KeyUp);
}

void FakeClicker::KeyDown(const std::string& key) {
    if (key != click) return;
    const Vector2 world = Input::ScreenToWorld(CursorScreen());
    // Counts the press alone, and just when it found a tap area; the release in KeyUp adds
    // nothing, so a key tap counts once, as in TapAt.
    if (ClickAt({world.x, world.y, 0}, true)) ++tapsSent_;
}

void FakeClicker::KeyUp(const std::string& key) {
    if (key != click) return;
    const Vector2 world = Input::ScreenToWorld(CursorScreen());
    ClickAt({world.x, world.y, 0}, false);
}

void FakeClicker::StartProcess() {
    // A start during a running replay is ignored, so two coroutines never share the cursor. Replay
    // clears the flag at its end, and a later call plays the list from the beginning again.
    if (replaying_) return;
    replaying_ = true;
    StartRoutine(Replay());
}

Routine FakeClicker::Replay() {
    for (size_t i = 0; i < clickSeq.size(); ++i) {
        co_await Wait::Seconds(clickSeq[i].waitBefore);
        // A step whose target is gone sends no tap, yet its wait has passed and replayed_ still
        // counts it, so the later steps keep their timing.
        if (GameObject* target = clickSeq[i].positionToClick.get()) TapAt(target->transform.position());
        ++replayed_;
        // The glide lasts as long as the next step's wait, so the cursor arrives about when that
        // tap is due. With waits of 1 and 2 seconds, the first tap comes at 1 s and the glide runs
        // from there to the second tap at 3 s.
        if (i + 1 < clickSeq.size())
            if (GameObject* next = clickSeq[i + 1].positionToClick.get())
                if (Image* cursor = fakeCursor.get())
                    Tween::LocalMove(cursor->transform, CanvasLocal(ToScreen(next->transform.position())),
                                     clickSeq[i + 1].waitBefore);
    }
    replaying_ = false;
}

void FakeClicker::PutCursor(Vector2 screen) {
    Image* cursor = fakeCursor.get();
    if (!cursor) return;
    // A glide still running would go on overwriting the position set below.
    Tween::Kill(cursor->transform);
    cursor->gameObject.SetActive(true);
    cursor->transform.localPosition = CanvasLocal(screen);
}

Vector2 FakeClicker::CursorScreen() const {
    const Image* cursor = fakeCursor.get();
    // With no cursor image, key taps aim at the middle of the screen.
    if (!cursor) return {Screen::width / 2.f, Screen::height / 2.f};
    const Vector3 p = cursor->transform.localPosition;
    return {p.x + Screen::width / 2.f, p.y + Screen::height / 2.f};
}

bool FakeClicker::ClickAt(Vector3 pos, bool pressed) {
    const Vector2 screen = ToScreen(pos);
    PutCursor(screen);
    // Looked up anew for the press and for the release, so each goes to whatever lies under the
    // cursor at that moment. The cursor has moved even when this finds nothing.
    TapArea* hit = Input::TapAreaAt(screen);
    if (!hit) return false;
    Input::PushPointer(pressed ? PointerKind::Down : PointerKind::Up, ToScreen(hit->transform.position()));
    return true;
}

bool FakeClicker::TapAt(Vector3 pos) {
    // A release alone is no tap: the press goes first, and the release follows at the same point
    // even when the press moved what was there.
    const Vector2 screen = ToScreen(pos);
    PutCursor(screen);
    TapArea* hit = Input::TapAreaAt(screen);
    if (!hit) return false;
    const Vector2 at = ToScreen(hit->transform.position());
    Input::PushPointer(PointerKind::Down, at);
    Input::PushPointer(PointerKind::Up, at);
    ++tapsSent_;
    return true;
}

void FakeClicker::Update() {
    Vector2 move{0, 0};
    if (Input::KeyHeld(left)) move.x -= moveSpeed;
    if (Input::KeyHeld(right)) move.x += moveSpeed;
    if (Input::KeyHeld(up)) move.y += moveSpeed;
    if (Input::KeyHeld(down)) move.y -= moveSpeed;
    // PutCursor ends a running glide and shows the cursor, so it must not run on frames without
    // movement. Opposite keys held together cancel out to 0 and count as no movement.
    if (move.x != 0 || move.y != 0) PutCursor(CursorScreen() + move);
}

void FakeClicker::Inspect(nlohmann::json& out) const {
    out["left"] = left;
    out["right"] = right;
    out["up"] = up;
    out["down"] = down;
    out["click"] = click;
    out["fakeCursor"] = UiInspect::PathOf(fakeCursor.get());
    out["moveSpeed"] = moveSpeed;
    nlohmann::json list = nlohmann::json::array();
    for (const ClickSeq& c : clickSeq)
        list.push_back({{"waitBefore", c.waitBefore}, {"positionToClick", UiInspect::PathOf(c.positionToClick.get())}});
    out["clickSeq"] = list;
    out["tapsSent"] = tapsSent_;
    out["replayed"] = replayed_;
    out["replaying"] = replaying_;
}
