#pragma once
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

class Component;

// Runs every started routine at the phase of the frame its wait belongs to.
class RoutineScheduler {
public:
    static RoutineId Start(Component* owner, Routine routine);
    static void Stop(RoutineId id);
    static void StopAll(Component* owner);
    static bool IsRunning(RoutineId id);
    static int CountFor(const Component* owner);
    static int Count();

    // Frame phases, called by the engine.
    static void OnFixedStep();
    static void OnFrameWaits();
    static void OnEndOfFrame();
    static int FixedStepCount() { return fixedSteps_; }
    static void Reset();

private:
    static void Resume(RoutineState& s);
    static void Collect();
    static inline std::vector<std::unique_ptr<RoutineState>> routines_;
    static inline uint64_t nextId_ = 1;
    static inline int fixedSteps_ = 0;
    static inline int depth_ = 0;
};
