#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include "engine/core/Coroutine.h"

class Component;
struct RoutineState;

// A timed sequence written as a C++20 coroutine. It is started by a component
// (`StartRoutine(Arrival())`), runs at once up to its first wait, and ends with its owner.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Awaiting a routine runs it nested inside the caller; the caller resumes when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle handle() const { return handle_; }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

enum class WaitKind { None, Seconds, Realtime, Frame, FixedStep, EndOfFrame, Until };

// What a routine is waiting for.
struct WaitAwaiter {
    WaitKind kind;
    double amount = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

namespace Wait {
inline WaitAwaiter Seconds(double gameSeconds) { return {WaitKind::Seconds, gameSeconds, {}}; }
inline WaitAwaiter Realtime(double realSeconds) { return {WaitKind::Realtime, realSeconds, {}}; }
inline WaitAwaiter Frame() { return {WaitKind::Frame, 0, {}}; }
inline WaitAwaiter FixedStep() { return {WaitKind::FixedStep, 0, {}}; }
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
inline WaitAwaiter Until(std::function<bool()> predicate) { return {WaitKind::Until, 0, std::move(predicate)}; }
inline WaitAwaiter While(std::function<bool()> predicate) {
    return {WaitKind::Until, 0, [p = std::move(predicate)] { return !p(); }};
}
}  // namespace Wait

// Identifies a started routine, for StopRoutine. Zero is "none".
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

// Book-keeping of one started routine (the root and whatever it awaits inside).
struct RoutineState {
    uint64_t id = 0;
    Component* owner = nullptr;
    Routine root;
    std::coroutine_handle<> leaf;  // the innermost suspended coroutine
    WaitKind kind = WaitKind::None;
    double until = 0;
    int setFrame = 0;
    int setFixedStep = 0;
    std::function<bool()> predicate;
    bool running = false;
    bool stopped = false;
    bool done = false;
};
