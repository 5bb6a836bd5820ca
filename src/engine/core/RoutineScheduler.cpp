/*
 * Keeps the list of started routines and resumes them in the frame phase that fits their wait.
 * Start runs a routine at once; later the three phase methods walk the list, compare wait kind and
 * deadline, and hand ready entries to Resume. Stopping sets a flag first, and Collect then frees
 * flagged or finished entries. The list and counters are static and no lock guards them.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.handle()) return {};
    // An owner that is going (a start from its OnDisable or OnDestroy) would leave the routine behind.
    if (owner && owner->IsDestroying()) return {};
    if (owner && !owner->gameObject.activeInHierarchy()) {
        Log::Warning("routine not started: '" + owner->gameObject.name + "' is inactive");
        return {};
    }
    // On the heap, so the pointer stored in the promise stays valid when the vector reallocates or
    // Collect shifts entries.
    auto state = std::make_unique<RoutineState>();
    state->id = nextId_++;
    state->owner = owner;
    state->root = std::move(routine);
    state->root.handle().promise().state = state.get();
    state->leaf = state->root.handle();
    RoutineState* s = state.get();
    routines_.push_back(std::move(state));
    // The entry is in the list before its first run, so the routine's own code can already count
    // or stop it by owner.
    Resume(*s);
    return {s->id};
}

void RoutineScheduler::Resume(RoutineState& s) {
    // Cleared first: a routine left with None is picked by no phase.
    s.kind = WaitKind::None;
    s.running = true;
    // Counts nested resumes (a routine that starts another makes it 2), which tells Collect that
    // list entries must keep their places.
    ++depth_;
    s.leaf.resume();
    --depth_;
    s.running = false;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& s : routines_)
        if (s && s->id == id.value) s->stopped = true;
    Collect();
}

void RoutineScheduler::StopAll(Component* owner) {
    for (auto& s : routines_)
        if (s && s->owner == owner) s->stopped = true;
    Collect();
}

bool RoutineScheduler::IsRunning(RoutineId id) {
    for (auto& s : routines_)
        if (s && s->id == id.value) return !s->stopped && !s->done;
    return false;
}

int RoutineScheduler::CountFor(const Component* owner) {
    int n = 0;
    for (auto& s : routines_)
        if (s && s->owner == owner && !s->stopped && !s->done) ++n;
    return n;
}

int RoutineScheduler::Count() {
    int n = 0;
    for (auto& s : routines_)
        if (s && !s->stopped && !s->done) ++n;
    return n;
}

// Frees finished and stopped routines, except one that is running right now (it is freed once it
// suspends and control comes back here).
void RoutineScheduler::Collect() {
    // Slots are emptied, not erased, because a phase loop further up the stack may be indexing
    // this vector. Hence the null tests in each walk.
    if (depth_ > 0) {
        // Freeing frames while any routine runs could free a caller's frame; destroy the ones
        // that are not running, leave the rest for the next collection.
        for (auto& s : routines_)
            if (s && (s->stopped || s->done) && !s->running) s.reset();
        return;
    }
    // Closes the gaps in order: of A, stopped B and C, C moves into slot 1 and the size becomes 2.
    size_t w = 0;
    for (size_t r = 0; r < routines_.size(); ++r) {
        auto& s = routines_[r];
        if (!s || s->stopped || s->done) continue;
        if (w != r) routines_[w] = std::move(s);
        ++w;
    }
    routines_.resize(w);
}

void RoutineScheduler::OnFixedStep() {
    ++fixedSteps_;
    // Size taken up front: routines started during this pass wait for the next one.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState* s = routines_[i].get();
        if (!s || s->stopped || s->done || s->kind != WaitKind::FixedStep) continue;
        // A routine with setFixedStep 5 is passed over at step 5 and resumes at step 6.
        if (fixedSteps_ <= s->setFixedStep) continue;
        Resume(*s);
    }
    Collect();
}

void RoutineScheduler::OnFrameWaits() {
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState* s = routines_[i].get();
        if (!s || s->stopped || s->done) continue;
        if (Time::frameCount <= s->setFrame) continue;
        bool ready = false;
        switch (s->kind) {
            case WaitKind::Frame: ready = true; break;
            // The tolerance absorbs rounding in summed times: 1.9999999999 passes for a deadline
            // of 2.
            case WaitKind::Seconds: ready = Time::time >= s->until - 1e-9; break;
            case WaitKind::Realtime: ready = Time::unscaledTime >= s->until - 1e-9; break;
            case WaitKind::Until: ready = !s->predicate || s->predicate(); break;
            default: break;
        }
        if (ready && !s->stopped) Resume(*s);
    }
    Collect();
}

void RoutineScheduler::OnEndOfFrame() {
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState* s = routines_[i].get();
        // No frame stamp is compared, so a wait made earlier in this frame ends here.
        if (!s || s->stopped || s->done || s->kind != WaitKind::EndOfFrame) continue;
        Resume(*s);
    }
    Collect();
}

void RoutineScheduler::Reset() {
    for (auto& s : routines_)
        if (s) s->stopped = true;
    Collect();
    // nextId_ keeps counting, so an id held from before cannot match a later routine.
    fixedSteps_ = 0;
}
