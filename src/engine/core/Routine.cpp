/*
 * Passes control between nested coroutines and records what a suspended one waits for. A whole
 * nest shares one RoutineState, whose leaf names the coroutine to resume next.
 */
#include "engine/core/Routine.h"

#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        // The nested routine has ended, so its caller becomes the leaf and is resumed through the
        // returned handle.
        p.state->leaf = p.continuation;
        return p.continuation;
    }
    // A root has no caller. Its frame stays suspended until the scheduler collects it.
    p.state->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = handle_.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    child.state->leaf = handle_;
    // Returning the child's handle starts it at once, without going back to the scheduler.
    return handle_;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineState* s = h.promise().state;
    s->leaf = h;
    s->kind = kind;
    // Frame and step are noted so that the scheduler can hold the wait back until a later one.
    s->setFrame = Time::frameCount;
    s->setFixedStep = RoutineScheduler::FixedStepCount();
    s->predicate = std::move(predicate);
    switch (kind) {
        case WaitKind::Seconds: s->until = Time::time + amount; break;
        case WaitKind::Realtime: s->until = Time::unscaledTime + amount; break;
        default: s->until = 0; break;
    }
}
