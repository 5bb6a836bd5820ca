/*
 * Drives the frame loop and the life of components. Frame sets the clocks, runs the fixed steps,
 * then input, starts, updates, tweens and rendering, and only after that carries out the queued
 * destroys. A component moves through shared lists: Register awakens it at once if its object is
 * active, or parks it until the outermost BuildScope closes; Awaken puts it among those to start,
 * and RunStarts passes it on to those that update. Components remember their index in each list,
 * so Unregister clears an entry without a search and ProcessDestroys later closes the gaps.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ResetOnEngineReset.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

// One of object and component is set, the other stays null; atTime is in game seconds.
struct Engine::PendingDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    double atTime = 0;
};

std::vector<Engine::PendingDestroy>& Engine::destroyQueue() {
    static std::vector<PendingDestroy> q;
    return q;
}

std::vector<std::function<void()>>& Engine::hooks(Phase p) {
    static std::array<std::vector<std::function<void()>>, static_cast<size_t>(Phase::Count)> all;
    return all[static_cast<size_t>(p)];
}

namespace {
std::vector<std::pair<std::string, std::function<void()>>>& ResetHooks() {
    static std::vector<std::pair<std::string, std::function<void()>>> hooks;
    return hooks;
}
}  // namespace

// Owners are matched by their text, so setting a hook again under the same name replaces the old
// one and keeps its place in the order.
void Engine::SetResetHook(const char* owner, std::function<void()> hook) {
    for (auto& [name, fn] : ResetHooks())
        if (name == owner) {
            fn = std::move(hook);
            return;
        }
    ResetHooks().emplace_back(owner, std::move(hook));
}

void Engine::AddPhaseHook(Phase phase, std::function<void()> hook) { hooks(phase).push_back(std::move(hook)); }

void Engine::ClearPhaseHooks() {
    for (size_t i = 0; i < static_cast<size_t>(Phase::Count); ++i) hooks(static_cast<Phase>(i)).clear();
}

namespace {
void RunHooks(std::vector<std::function<void()>>& list) {
    for (size_t i = 0; i < list.size(); ++i) list[i]();
}
}  // namespace

void Engine::Frame(float realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    ++Time::frameCount;
    Time::unscaledDeltaTime = realSeconds;
    // At a timeScale of 0 no game time passes and the accumulator stops growing, while the
    // unscaled clocks run on.
    Time::deltaTime = realSeconds * Time::timeScale;
    Time::unscaledTime += realSeconds;
    Time::realtimeSinceStartup = Time::unscaledTime;
    RunHooks(hooks(Phase::FrameStart));

    // Physics steps for the game time that passed.
    fixedAccumulator_ += Time::deltaTime;
    int steps = 0;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over to the next. The
    // 1e-9 keeps rounding from putting off a step that is exactly due.
    while (fixedAccumulator_ + 1e-9 >= Time::fixedDeltaTime && steps < 10) {
        fixedAccumulator_ -= Time::fixedDeltaTime;
        Time::fixedTime += Time::fixedDeltaTime;
        ++steps;
        RunHooks(hooks(Phase::FixedStep));
        RoutineScheduler::OnFixedStep();
    }
    if (steps == 10) fixedAccumulator_ = 0;  // a long stall does not replay every step
    // Advanced after the fixed steps, so their hooks still see the previous frame's time while
    // fixedTime moves with each step.
    Time::time += Time::deltaTime;

    RunHooks(hooks(Phase::Input));
    // Starts come before updates, so a component gets its first Update in the same frame as its
    // Start.
    RunStarts();
    RunUpdates();
    RunHooks(hooks(Phase::LateUpdate));
    RoutineScheduler::OnFrameWaits();
    RunHooks(hooks(Phase::Tweens));
    RunHooks(hooks(Phase::Render));
    RoutineScheduler::OnEndOfFrame();
    ProcessDestroys();
    SceneManager::OnFrameEnd();
    RunHooks(hooks(Phase::FrameEnd));
}

Engine::BuildScope::BuildScope() { ++buildDepth_; }
Engine::BuildScope::~BuildScope() {
    if (--buildDepth_ == 0) FlushBuild();
}

void Engine::FlushBuild() {
    // The list is moved out first because an Awake may open a BuildScope of its own and fill
    // pendingAwake_ again.
    auto pending = std::move(pendingAwake_);
    pendingAwake_.clear();
    std::vector<Ref<Component>> refs;
    refs.reserve(pending.size());
    for (Component* c : pending) {
        if (!c) continue;  // destroyed while the scope was open
        c->pendingSlot_ = Component::kNoSlot;
        // References to all of them are taken before the first Awake runs, since one Awake may
        // destroy a component further on.
        refs.emplace_back(c);
    }
    for (auto& r : refs)
        if (Component* c = r.get(); c && c->gameObject.activeInHierarchy()) Awaken(c);
}

void Engine::Register(Component* c) {
    if (buildDepth_ > 0) {
        Put(pendingAwake_, &Component::pendingSlot_, c);
        return;
    }
    if (c->gameObject.activeInHierarchy()) Awaken(c);
}

void Engine::Put(std::vector<Component*>& list, Slot slot, Component* c) {
    c->*slot = list.size();
    list.push_back(c);
}

void Engine::Take(std::vector<Component*>& list, Slot slot, Component* c) {
    const std::size_t at = c->*slot;
    c->*slot = Component::kNoSlot;
    // A list cleared by Reset leaves its old slots behind.
    if (at < list.size() && list[at] == c) {
        // Clearing instead of erasing keeps the other indices valid, so a component may be removed
        // while RunStarts or RunUpdates is walking the list.
        list[at] = nullptr;
        compact_ = true;
    }
}

// Drops the cleared entries, keeping the order, and tells the others where they now are.
void Engine::Compact(std::vector<Component*>& list, Slot slot) {
    // [A, null, C] becomes [A, C], and C's slot changes from 2 to 1.
    std::size_t kept = 0;
    for (Component* c : list) {
        if (!c) continue;
        c->*slot = kept;
        list[kept++] = c;
    }
    list.resize(kept);
}

void Engine::Awaken(Component* c) {
    if (c->awoken_ || c->destroying_) return;
    c->awoken_ = true;
    Put(components_, &Component::awokenSlot_, c);
    Put(toStart_, &Component::startSlot_, c);
    // Awake may destroy, disable or deactivate its own component, so everything is checked again
    // before OnEnable.
    Ref<Component> alive(c);
    c->Awake();
    if (alive && c->enabled_ && c->gameObject.activeInHierarchy() && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
}

void Engine::Unregister(Component* c) {
    Take(components_, &Component::awokenSlot_, c);
    Take(toStart_, &Component::startSlot_, c);
    Take(toUpdate_, &Component::updateSlot_, c);
    // Pending ones are skipped by FlushBuild once cleared; that list is never compacted.
    const std::size_t at = c->pendingSlot_;
    c->pendingSlot_ = Component::kNoSlot;
    if (at < pendingAwake_.size() && pendingAwake_[at] == c) pendingAwake_[at] = nullptr;
}

// The frame loops run over the components still to start and those that may update, in the order
// they woke, and read the active state the hierarchy last propagated instead of walking up the
// parents: a scene of a thousand mostly hidden UI components made the walk most of a frame.
bool Engine::ActiveAndEnabled(const Component& c) { return c.enabled_ && c.gameObject.wasActive_; }

void Engine::RunStarts() {
    // The count is fixed up front: components woken by a Start land beyond it and wait for the
    // next frame. Inactive ones stay listed until they can start.
    size_t n = toStart_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = toStart_[i];
        if (!c || c->started_ || c->destroying_ || !ActiveAndEnabled(*c)) continue;
        c->started_ = true;
        // The move between lists is finished before Start is called, as Start may destroy the
        // component and c must not be touched afterwards.
        Take(toStart_, &Component::startSlot_, c);
        Put(toUpdate_, &Component::updateSlot_, c);
        c->Start();
    }
}

void Engine::RunUpdates() {
    size_t n = toUpdate_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = toUpdate_[i];
        if (!c || !c->started_ || c->destroying_ || !ActiveAndEnabled(*c)) continue;
        c->Update();
        // Still there (a destroyed one was taken out of the list) and without an Update of its own.
        if (toUpdate_[i] == c && !c->updates_) Take(toUpdate_, &Component::updateSlot_, c);
    }
}

void Engine::QueueDestroy(GameObject* g, double atTime) { destroyQueue().push_back({g, nullptr, atTime}); }
// Stamped with the current time, so it is due at the next ProcessDestroys.
void Engine::QueueDestroy(Component* c) { destroyQueue().push_back({nullptr, c, Time::time}); }

void Engine::ProcessDestroys() {
    auto& q = destroyQueue();
    if (!q.empty()) {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& p : q) (p.atTime <= Time::time + 1e-9 ? due : later).push_back(p);
        // The queue is replaced before anything is destroyed, so a destroy requested by a handler
        // waits for the next pass instead of changing the list being walked.
        q = std::move(later);
        for (auto& p : due) {
            if (GameObject* g = p.object.get()) {
                // The tree is notified while it is still attached; only then is it detached and
                // let go.
                g->NotifyDestroyTree();
                g->DetachFromParent().reset();
            } else if (Component* c = p.component.get()) {
                c->gameObject.RemoveComponent(c);
            }
        }
    }
    if (!compact_) return;
    compact_ = false;
    Compact(components_, &Component::awokenSlot_);
    Compact(toStart_, &Component::startSlot_);
    Compact(toUpdate_, &Component::updateSlot_);
}

int Engine::LiveComponentCount() {
    // Entries cleared but not yet compacted are null and not counted, nor are components that have
    // not woken.
    return static_cast<int>(std::count_if(components_.begin(), components_.end(), [](Component* c) { return c; }));
}

void Engine::Reset() {
    // Scenes go first, while the lists and the scheduler still stand. The destroy queue is emptied
    // after the reset hooks, which drops whatever the unloading or the hooks put in it. Phase
    // hooks are not cleared here; ClearPhaseHooks does that.
    SceneManager::UnloadAll();
    for (auto& [name, fn] : ResetHooks()) fn();
    destroyQueue().clear();
    RoutineScheduler::Reset();
    components_.clear();
    toStart_.clear();
    toUpdate_.clear();
    compact_ = false;
    pendingAwake_.clear();
    fixedAccumulator_ = 0;
    Time::deltaTime = Time::unscaledDeltaTime = 0;
    Time::timeScale = 1;
    Time::time = Time::unscaledTime = Time::realtimeSinceStartup = Time::fixedTime = 0;
    Time::frameCount = 0;
    ResetOnEngineReset::ResetAll();
}
