#pragma once
#include <functional>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Input.h"

// Leaves the engine as a fresh process has it when it goes out of scope, whatever the test did (a
// failed assertion returns early): tweens dropped, every object destroyed, time reset, queued touches
// gone. `statics` then undoes what the code under test keeps outside the engine (saved keys, game-wide
// events and flags, open files). A fixture declares it as its last member, so that it runs before the
// fixture's temporary folders are removed; a test without a fixture declares it first.
class EngineReset {
public:
    explicit EngineReset(std::function<void()> statics = {}) : statics_(std::move(statics)) {}
    ~EngineReset() { Run(); }
    EngineReset(const EngineReset&) = delete;
    EngineReset& operator=(const EngineReset&) = delete;

    // The same reset at once, for a test that starts afresh between the rows of its table.
    void Run() const {
        Tweens::Clear();
        Engine::Reset();
        Input::Reset();
        if (statics_) statics_();
    }

private:
    std::function<void()> statics_;
};
