#pragma once
#include <functional>
#include <utility>

#include "engine/core/Engine.h"

// Leaves the engine as a fresh process has it when it goes out of scope, whatever the test did (a
// failed assertion returns early): Engine::Reset destroys every object, resets time and puts back
// every static listed with ResetOnEngineReset (the game's events, singletons and flags, the tweens,
// queued touches, the clock). `teardown` then closes what the test opened outside the engine (the
// save store, files, the renderer). A fixture declares it as its last member, so that it runs before
// the fixture's temporary folders are removed; a test without a fixture declares it first.
class EngineReset {
public:
    explicit EngineReset(std::function<void()> teardown = {}) : teardown_(std::move(teardown)) {}
    ~EngineReset() { Run(); }
    EngineReset(const EngineReset&) = delete;
    EngineReset& operator=(const EngineReset&) = delete;

    // The same reset at once, for a test that starts afresh between the rows of its table.
    void Run() const {
        Engine::Reset();
        if (teardown_) teardown_();
    }

private:
    std::function<void()> teardown_;
};
