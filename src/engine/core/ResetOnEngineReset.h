#pragma once
#include <functional>
#include <type_traits>

// Game-wide state kept in statics (events, singletons, flags) that Engine::Reset puts back as a fresh
// process has it. A class lists its statics once, after their definitions:
//
//     static inline Ref<Wallet> Instance;
//     static inline Event<int> OnCoinsChanged;
//     static inline const ResetOnEngineReset resets_{Instance, OnCoinsChanged};
//
// What has a `Clear()` (an event) is cleared, a function is called, anything else gets back the value
// it held when the helper was made: its initial value, as the helper follows the definitions. Made at
// static initialisation, so every static a program can touch is listed before anything runs.
class ResetOnEngineReset {
public:
    template <class... T>
    explicit ResetOnEngineReset(T&... globals) {
        (Add(globals), ...);
    }
    ResetOnEngineReset(const ResetOnEngineReset&) = delete;
    ResetOnEngineReset& operator=(const ResetOnEngineReset&) = delete;

    // Engine::Reset calls it once the scenes are gone.
    static void ResetAll();

private:
    template <class T>
    static void Add(T& global) {
        if constexpr (std::is_function_v<T>) {
            Register(global);
        } else if constexpr (requires { global.Clear(); }) {
            Register([&global] { global.Clear(); });
        } else {
            Register([&global, initial = global] { global = initial; });
        }
    }
    static void Register(std::function<void()> reset);
};
