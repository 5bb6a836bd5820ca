/*
 * Puts one small subscribe-and-fire interface in front of an Event: adding, removing, counting and
 * invoking all go straight to event_, which holds the list.
 */
#pragma once
#include <functional>

#include "engine/core/Event.h"

// The listener list of a button or slider: add, remove by key, remove all.
template <class... Args>
class ActionList {
public:
    void AddListener(std::function<void(Args...)> fn, const void* key = nullptr, const Object* owner = nullptr) {
        event_.Add(std::move(fn), key, owner);
    }
    template <class T>
    void AddListener(T* target, void (T::*method)(Args...)) {
        event_.Add(target, method);
    }
    template <class T>
    void RemoveListener(T* target, void (T::*method)(Args...)) {
        event_.Remove(target, method);
    }
    // Matches the key given to AddListener, which is how a lambda, having no target and method
    // pair, can be taken off again.
    void RemoveListener(const void* key) { event_.Remove(key); }
    void RemoveAllListeners() { event_.Clear(); }
    int Count() const { return event_.Count(); }
    void Invoke(Args... args) { event_.Invoke(args...); }

private:
    Event<Args...> event_;
};
