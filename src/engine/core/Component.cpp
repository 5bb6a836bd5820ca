/*
 * Gives components their owner, their on/off state and their timed routines. The owner is taken
 * from ConstructingObject, which must be set before a constructor runs, because the reference
 * members cannot be bound later. Engine drives the rest of the life cycle through the private
 * flags.
 */
#include "engine/core/Component.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

namespace detail {
GameObject*& ConstructingObject() {
    static GameObject* current = nullptr;
    return current;
}
}  // namespace detail

namespace {
GameObject& CurrentOwner() {
    GameObject* g = detail::ConstructingObject();
    if (!g) {
        Log::Error("a component was constructed outside AddComponent");
        std::abort();
    }
    return *g;
}
}  // namespace

Component::Component() : gameObject(CurrentOwner()), transform(gameObject.transform) {}

Component::~Component() = default;

void Component::Inspect(nlohmann::json&) const {}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject.activeInHierarchy(); }

void Component::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Before Awake only the flag changes; Engine::Awaken reads it later and decides whether
    // OnEnable is due.
    if (!awoken_ || !gameObject.activeInHierarchy()) return;
    if (on && !enabledCalled_) {
        // Set before the callback, so an OnEnable that switches the component off again still gets
        // its matching OnDisable.
        enabledCalled_ = true;
        OnEnable();
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

RoutineId Component::StartRoutine(Routine routine) { return RoutineScheduler::Start(this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { RoutineScheduler::Stop(id); }
void Component::StopAllRoutines() { RoutineScheduler::StopAll(this); }

// The callback is taken by value so that it lives in the coroutine frame during the wait; a
// reference could dangle by then.
Routine Component::InvokeRoutine(std::function<void()> fn, float delaySeconds) {
    co_await Wait::Seconds(delaySeconds);
    fn();
}

void Component::Invoke(std::function<void()> fn, float delaySeconds) {
    StartRoutine(InvokeRoutine(std::move(fn), delaySeconds));
}
