/*
 * Queues keys, typed text and pointer events as they are pushed, then turns them into callbacks
 * when Process runs. Keys and text go to whoever listens, while pointer events drive a single
 * touch through Press, Move and Release. Press picks the receiver, Move may hand the touch over to
 * a drag handler, and Release ends it and decides whether it was a click. The state of the touch
 * lives in the namespace-level variables between those calls. Callbacks may destroy objects or
 * push new events, so refs are read again after a callback and queues are swapped out before they
 * are walked.
 */
#include "engine/ui/Input.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/TapArea.h"
#include "engine/ui/UiGeometry.h"

namespace {
struct Queued {
    PointerKind kind;
    Vector2 position;
};
std::vector<Queued> queue;
// Key changes in the order they came: a press, or a release (`up`), or typed text (`name` is the text).
struct QueuedKey {
    std::string name;
    bool up;
    bool text = false;
};
std::vector<QueuedKey> keys;
std::vector<std::string> held;
int generation = 0;

// The touch in progress.
PointerEventData event;
// Kept as Refs because a handler can be destroyed while the finger is still down; they are tested
// before anything is called on them.
Ref<Component> pressHandler;
Ref<Component> potentialDrag;
Ref<Component> dragHandler;
Ref<TapArea> pressedTap;
bool eligibleForClick = false;

bool Usable(const Component* c) {
    return c && !c->IsDestroying() && !c->gameObject.IsDestroying() && c->isActiveAndEnabled();
}

// IPointerHandler is not a Component, so the cast goes sideways through the object's real type and
// gives null for components that take no touches.
IPointerHandler* AsHandler(Component* c) { return dynamic_cast<IPointerHandler*>(c); }

// Nearest live pointer handler on `g` or above it (wanting drags, when asked).
Component* HandlerFrom(GameObject* g, bool wantsDrag) {
    // An unusable handler is skipped, so the touch passes on to the next one up. With wantsDrag, a
    // button inside a scroll view is passed over and the scroll view is found.
    for (Transform* t = g ? &g->transform : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject.components()) {
            if (!Usable(c.get())) continue;
            IPointerHandler* h = AsHandler(c.get());
            if (h && (!wantsDrag || h->HandlesDrag())) return c.get();
        }
    }
    return nullptr;
}

bool TakesTouchAt(const Graphic& g, Vector2 screen) {
    if (!g.raycastTarget || !Usable(&g)) return false;
    if (!UiGeometry::Contains(g.transform, screen)) return false;
    // RaycastUI checks only the outermost canvases, so a disabled canvas nested in an enabled one
    // has to be caught here.
    Canvas* canvas = g.gameObject.GetComponentInParent<Canvas>();
    if (!canvas || !canvas->enabled()) return false;
    Rect clip;
    // A clip without width or height rejects the touch outright, whatever Contains would say about
    // its edges.
    if (Mask::ClipRectFor(g.gameObject, clip) && !(clip.width > 0 && clip.height > 0 && clip.Contains(screen)))
        return false;
    return CanvasGroup::BlocksRaycastsAt(g.gameObject);
}

template <class T>
std::vector<T*> AllLive() {
    std::vector<T*> out;
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& root : s->roots()) root->GetComponentsInChildren<T>(out);
    return out;
}
}  // namespace

void Input::Install() {
    // Hooks of an earlier call may still be registered, but they captured a lower number and
    // return at once: after a second call generation is 2, and the hook holding 1 does nothing.
    int mine = ++generation;
    Engine::AddPhaseHook(Engine::Phase::Input, [mine] {
        if (mine != generation) return;
        // Cleared here and not in Process, so a direct call to Process adds to the frame's count.
        pressCountThisFrame = 0;
        Process();
    });
    Engine::AddPhaseHook(Engine::Phase::LateUpdate, [mine] {
        if (mine == generation) LayoutGroup::LayoutAll();
    });
}

void Input::PushPointer(PointerKind kind, Vector2 screen) {
    if (onPointerPushed && !onPointerPushed(kind, screen)) return;
    queue.push_back({kind, screen});
}

void Input::PushKey(std::string name) {
    if (onKeyPushed && !onKeyPushed(name, false)) return;
    keys.push_back({std::move(name), false});
}

void Input::PushKeyUp(std::string name) {
    if (onKeyPushed && !onKeyPushed(name, true)) return;
    keys.push_back({std::move(name), true});
}

void Input::PushText(std::string text) {
    if (onTextPushed && !onTextPushed(text)) return;
    keys.push_back({std::move(text), false, true});
}

bool Input::KeyHeld(const std::string& name) { return std::find(held.begin(), held.end(), name) != held.end(); }

void Input::Process() {
    while (!keys.empty()) {
        // Swapped out first, since a handler that pushes a key would otherwise grow the vector
        // being walked. The outer loop picks up such keys in this pass; keys pushed by the pointer
        // handlers below wait for the next call.
        std::vector<QueuedKey> batch;
        batch.swap(keys);
        for (const QueuedKey& k : batch) {
            if (k.text) {
                onText.Invoke(k.name);
                continue;
            }
            // The held list changes before the callback, so KeyHeld already gives the new state
            // inside it. A repeated press is stored once but raises onKey each time, and a release
            // without a press still raises onKeyUp.
            auto at = std::find(held.begin(), held.end(), k.name);
            if (k.up) {
                if (at != held.end()) held.erase(at);
                onKeyUp.Invoke(k.name);
            } else {
                if (at == held.end()) held.push_back(k.name);
                onKey.Invoke(k.name);
            }
        }
    }
    // Handlers may push more events; they are routed in this pass as well.
    while (!queue.empty()) {
        std::vector<Queued> batch;
        batch.swap(queue);
        for (const Queued& q : batch) {
            switch (q.kind) {
                case PointerKind::Down: Press(q.position); break;
                case PointerKind::Move: Move(q.position); break;
                case PointerKind::Up: Release(q.position); break;
            }
        }
    }
}

// Drops the touch without OnPointerUp, OnEndDrag or onRelease. The generation stays as it is, so
// installed hooks keep working.
void Input::Reset() {
    queue.clear();
    keys.clear();
    held.clear();
    onKey.Clear();
    onKeyUp.Clear();
    onText.Clear();
    wantsText = false;
    down_ = false;
    position_ = {0, 0};
    event = {};
    pressHandler = potentialDrag = dragHandler = nullptr;
    pressedTap = nullptr;
    eligibleForClick = false;
    lastPressTarget = nullptr;
    lastPressTargetPath.clear();
    lastPressGraphic = nullptr;
    pressCountThisFrame = 0;
    onAnyPress.Clear();
}

GameObject* Input::RaycastUI(Vector2 screen) {
    std::vector<Canvas*> canvases;
    // Only outermost canvases are collected; graphics under a nested canvas are reached through
    // the outer one.
    for (Canvas* c : AllLive<Canvas>()) {
        Transform* above = c->transform.parent();
        if (c->enabled() && !(above && above->gameObject.GetComponentInParent<Canvas>())) canvases.push_back(c);
    }
    // Higher sorting order on top; equal orders stack in tree order.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Graphic*> graphics;
    // Walks backwards, so the first graphic that takes the touch is the topmost. With orders 0, 5,
    // 5 the later 5 is tried first, then the other 5, then 0.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        graphics.clear();
        (*c)->gameObject.GetComponentsInChildren<Graphic>(graphics);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
            if (TakesTouchAt(**g, screen)) return &(*g)->gameObject;
    }
    return nullptr;
}

Vector2 Input::ScreenToWorld(Vector2 screen) {
    if (Camera* cam = Camera::main()) return cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
    // With a height of 1920 this is 192 pixels per unit, so a point 192 pixels right of the
    // screen's centre lies at world (1, 0).
    constexpr float pixelsPerUnit = Screen::height / 10.f;
    return {(screen.x - Screen::width / 2.f) / pixelsPerUnit, (screen.y - Screen::height / 2.f) / pixelsPerUnit};
}

TapArea* Input::TapAreaAt(Vector2 screen) {
    Vector2 world = ScreenToWorld(screen);
    TapArea* best = nullptr;
    int bestLayer = 0, bestOrder = 0;
    for (TapArea* t : AllLive<TapArea>()) {
        if (!Usable(t) || !t->Contains(world)) continue;
        // The order counts only within a layer: layer 1 with order 0 beats layer 0 with order 50.
        int layer = t->EffectiveLayer(), order = t->EffectiveOrder();
        // Later in tree order wins ties, so >= .
        if (!best || layer > bestLayer || (layer == bestLayer && order >= bestOrder)) {
            best = t;
            bestLayer = layer;
            bestOrder = order;
        }
    }
    return best;
}

void Input::Press(Vector2 screen) {
    // Ends the earlier touch at its last position before its refs are overwritten, so its handler
    // still gets OnPointerUp.
    if (down_) Release(position_);
    down_ = true;
    position_ = screen;
    event = {};
    event.position = event.pressPosition = screen;
    pressHandler = potentialDrag = dragHandler = nullptr;
    pressedTap = nullptr;
    eligibleForClick = true;
    lastPressTarget = nullptr;
    lastPressTargetPath.clear();
    lastPressGraphic = nullptr;
    ++pressCountThisFrame;

    if (GameObject* hit = RaycastUI(screen)) {
        // Also serves as the sign that `hit` is still alive: it is tested after OnPointerDown,
        // before the raw pointer is used again.
        lastPressGraphic = hit;
        if (Component* h = HandlerFrom(hit, false)) {
            pressHandler = h;
            lastPressTarget = &h->gameObject;
            lastPressTargetPath = h->gameObject.Path();
            AsHandler(h)->OnPointerDown(event);
        }
        // OnPointerDown may have torn the scene down (a handler that loads another at once).
        if (Component* d = lastPressGraphic ? HandlerFrom(hit, true) : nullptr) {
            potentialDrag = d;
            AsHandler(d)->OnInitializePotentialDrag(event);
        }
    } else if (TapArea* tap = TapAreaAt(screen)) {
        pressedTap = tap;
        lastPressTarget = &tap->gameObject;
        lastPressTargetPath = tap->gameObject.Path();
        tap->onPress.Invoke();
    }
    // Raised last, so that listeners can read lastPressTarget; TextField relies on this to decide
    // whether it loses focus.
    onAnyPress.Invoke();
}

void Input::Move(Vector2 screen) {
    if (!down_) {
        position_ = screen;
        return;
    }
    event.delta = screen - position_;
    event.position = screen;
    position_ = screen;
    // The distance is measured from the press, not from the last move, and must exceed the
    // threshold: from (100, 100), a move to (106, 108) is exactly 10 and starts nothing, while
    // (107, 108) does.
    if (!event.dragging && potentialDrag && Usable(potentialDrag.get()) &&
        Vector2::Distance(screen, event.pressPosition) > dragThreshold) {
        event.dragging = true;
        dragHandler = potentialDrag.get();
        // The drag belongs to the scroll view now: the button under the finger lets go, unclicked.
        if (pressHandler && pressHandler.get() != dragHandler.get()) {
            if (Component* h = pressHandler.get()) AsHandler(h)->OnPointerUp(event);
            pressHandler = nullptr;
            eligibleForClick = false;
        }
        if (Component* d = dragHandler.get()) AsHandler(d)->OnBeginDrag(event);
    }
    // Not an else: the move that starts the drag also delivers its first OnDrag.
    if (event.dragging)
        if (Component* d = dragHandler.get(); d && Usable(d)) AsHandler(d)->OnDrag(event);
}

void Input::Release(Vector2 screen) {
    if (!down_) return;
    // Routes the last stretch as a move, so a jump past the threshold becomes a drag before the
    // click is judged.
    if (!(screen == position_)) Move(screen);
    down_ = false;
    event.delta = {0, 0};
    event.position = screen;
    if (Component* h = pressHandler.get()) {
        AsHandler(h)->OnPointerUp(event);
        // OnPointerUp may have destroyed or disabled the handler, so it is tested again. The click
        // also needs the release point to lead to the same handler.
        if (eligibleForClick && pressHandler && Usable(pressHandler.get())) {
            GameObject* hit = RaycastUI(screen);
            if (hit && HandlerFrom(hit, false) == pressHandler.get())
                AsHandler(pressHandler.get())->OnPointerClick(event);
        }
    }
    // Unlike OnDrag, this reaches a handler that was disabled during the drag, so it can still
    // finish.
    if (event.dragging)
        if (Component* d = dragHandler.get()) AsHandler(d)->OnEndDrag(event);
    if (TapArea* tap = pressedTap.get()) tap->onRelease.Invoke();
    event.dragging = false;
    pressHandler = potentialDrag = dragHandler = nullptr;
    pressedTap = nullptr;
    eligibleForClick = false;
}
