#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/Event.h"

// The listener list of a button or slider: add, remove by key, remove all.
template <class... Args>
class ActionList {
public:
    void AddListener(std::function<void(Args...)> fn, const void* key = nullptr, const Object* owner = nullptr) {
        Keep(key, {}, event_.Add(std::move(fn), owner));
    }
    template <class T>
    void AddListener(T* target, void (T::*method)(Args...)) {
        Keep(target, KeyOf(method), event_.Add(target, method));
    }
    // Takes off the last listener added with that (object, method) pair or key.
    template <class T>
    void RemoveListener(T* target, void (T::*method)(Args...)) {
        RemoveLast(target, KeyOf(method));
    }
    void RemoveListener(const void* key) { RemoveLast(key, {}); }
    void RemoveAllListeners() { listeners_.clear(); }
    int Count() const { return event_.Count(); }
    void Invoke(Args... args) { event_.Invoke(args...); }

private:
    using MemberKey = std::array<unsigned char, 16>;
    struct Listener {
        const void* target;
        MemberKey key;
        Connection connection;
    };

    template <class M>
    static MemberKey KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MemberKey), "member pointer too large");
        MemberKey k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    void Keep(const void* target, const MemberKey& key, Connection connection) {
        // Listeners whose owner is gone are forgotten here rather than kept for ever.
        std::erase_if(listeners_, [](const Listener& l) { return !l.connection.Connected(); });
        listeners_.push_back({target, key, std::move(connection)});
    }
    void RemoveLast(const void* target, const MemberKey& key) {
        for (size_t i = listeners_.size(); i-- > 0;) {
            if (listeners_[i].target == target && listeners_[i].key == key && listeners_[i].connection.Connected()) {
                listeners_.erase(listeners_.begin() + static_cast<long>(i));
                return;
            }
        }
    }

    Event<Args...> event_;
    std::vector<Listener> listeners_;
};
