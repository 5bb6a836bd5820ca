#pragma once
#include <cstddef>
#include <functional>
#include <vector>

class Component;
class GameObject;
class Scene;

// The frame loop and the book-keeping of live components.
//
// Frame order: frame start (the frame's time is set) -> physics steps for the scaled time that passed
// (none at time scale 0) and their waiters -> input -> Start/Update -> frame and seconds waiters ->
// tweens -> render -> end-of-frame waiters -> deferred destruction and scene activation.
class Engine {
public:
    enum class Phase { FrameStart, FixedStep, Input, LateUpdate, Tweens, Render, EndOfFrame, FrameEnd, Count };

    // Advances one frame by `realSeconds` of real time.
    static void Frame(float realSeconds);
    // Registers work for a phase (input routing, tweens, rendering, scene loading...).
    static void AddPhaseHook(Phase phase, std::function<void()> hook);
    static void ClearPhaseHooks();

    // While a build scope is open, Awake/OnEnable of new components wait until it closes, so that a
    // builder can wire fields first (as serialised fields are in place before Awake).
    class BuildScope {
    public:
        BuildScope();
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
    };
    static bool Building() { return buildDepth_ > 0; }

    // Work set up at run time that Reset must also undo (an ad service...), by owner name; statics
    // register with ResetOnEngineReset instead.
    static void SetResetHook(const char* owner, std::function<void()> hook);

    static int LiveComponentCount();
    // Destroys everything, resets time and the statics listed with ResetOnEngineReset; for tests and
    // shutdown.
    static void Reset();

private:
    friend class GameObject;
    friend class Component;
    static void Register(Component* c);
    static void Unregister(Component* c);
    static void Awaken(Component* c);
    static void QueueDestroy(GameObject* g, double atTime);
    static void QueueDestroy(Component* c);
    static void RunStarts();
    static bool ActiveAndEnabled(const Component& c);
    static void RunUpdates();
    static void ProcessDestroys();
    static void FlushBuild();
    // A component's place in one of the lists below is kept in the component (`slot` names the field).
    using Slot = std::size_t Component::*;
    static void Put(std::vector<Component*>& list, Slot slot, Component* c);
    static void Take(std::vector<Component*>& list, Slot slot, Component* c);
    static void Compact(std::vector<Component*>& list, Slot slot);

    static inline std::vector<Component*> components_;  // every awoken component, in waking order
    static inline std::vector<Component*> toStart_;     // awoken, not started yet
    static inline std::vector<Component*> toUpdate_;    // started, may have an Update of their own
    static inline bool compact_ = false;                // an entry of the lists above was cleared
    static inline std::vector<Component*> pendingAwake_;
    static inline int buildDepth_ = 0;
    struct PendingDestroy;
    static std::vector<PendingDestroy>& destroyQueue();
    static std::vector<std::function<void()>>& hooks(Phase p);
    static inline double fixedAccumulator_ = 0;
};
