/*
 * Keeps an ordered list of callbacks and runs them in turn with the same arguments. A handler is
 * found again by its target pointer plus the raw bytes of its method pointer, and may carry a
 * counted LifeBlock that tells whether its object still exists. The list owns one reference per
 * stored life: Push takes it, and RemoveLast, Prune and Clear give it back. Invoke works on copies
 * holding their own references, so handlers may add, remove or clear while a call is under way.
 * The counts are plain integers, so an event and its targets belong on one thread.
 */
#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

// A multicast callback. Adding a handler twice makes it run twice; removing takes off the last
// matching handler; invocation runs over the list as it was when the invocation began. Handlers
// bound to a scene object are dropped once that object is gone, so nothing calls into the dead.
template <class... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    template <class T>
    void Add(T* target, void (T::*method)(Args...)) {
        Handler h;
        h.target = target;
        h.key = KeyOf(method);
        // The lambda holds a raw pointer. For a T that does not derive from Object nothing tracks
        // its lifetime, so such a target must be removed before it dies.
        h.fn = [target, method](Args... args) { (target->*method)(args...); };
        h.life = LifeOf(target);
        Push(std::move(h));
    }
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) {
        RemoveLast(target, KeyOf(method));
    }

    // A free handler; `key` identifies it for Remove. `owner`, when given, ends it with the owner.
    void Add(Function fn, const void* key = nullptr, const Object* owner = nullptr) {
        Handler h;
        h.target = key;
        h.fn = std::move(fn);
        h.life = owner ? owner->lifeBlock() : nullptr;
        Push(std::move(h));
    }
    // Handlers added without a key are stored under null, so Remove(nullptr) takes off the newest
    // of those.
    void Remove(const void* key) { RemoveLast(key, MemberKey{}); }

    void Clear() {
        for (auto& h : handlers_)
            if (h.life) h.life->Release();
        handlers_.clear();
    }
    // Dead handlers are skipped but stay in the list, since a const method cannot prune.
    int Count() const {
        int n = 0;
        for (auto& h : handlers_)
            if (!h.life || h.life->alive) ++n;
        return n;
    }
    bool Empty() const { return Count() == 0; }

    void Invoke(Args... args) {
        if (handlers_.empty()) return;
        Prune();
        std::vector<Handler> snapshot;
        snapshot.reserve(handlers_.size());
        for (auto& h : handlers_) snapshot.push_back(h.Copy());
        for (auto& h : snapshot) {
            // Checked per call, because an earlier handler in this same pass may have deleted the
            // target.
            if (h.life && !h.life->alive) continue;
            h.fn(args...);
        }
        for (auto& h : snapshot)
            if (h.life) h.life->Release();
    }
    void operator()(Args... args) { Invoke(args...); }

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() { Clear(); }

private:
    using MemberKey = std::array<unsigned char, 16>;
    struct Handler {
        const void* target = nullptr;
        MemberKey key{};
        Function fn;
        LifeBlock* life = nullptr;
        Handler Copy() const {
            Handler h;
            h.target = target;
            h.key = key;
            h.fn = fn;
            h.life = life;
            if (life) life->Retain();
            return h;
        }
    };

    template <class M>
    static MemberKey KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MemberKey), "member pointer too large");
        // Cleared first, so that bytes past sizeof(M) compare equal between two keys of the same
        // method.
        MemberKey k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    template <class T>
    static LifeBlock* LifeOf(T* target) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<const Object*>(target)->lifeBlock();
        } else {
            return nullptr;
        }
    }
    void Push(Handler h) {
        if (h.life) h.life->Retain();
        handlers_.push_back(std::move(h));
    }
    void RemoveLast(const void* target, const MemberKey& key) {
        for (size_t i = handlers_.size(); i-- > 0;) {
            if (handlers_[i].target == target && handlers_[i].key == key) {
                if (handlers_[i].life) handlers_[i].life->Release();
                handlers_.erase(handlers_.begin() + static_cast<long>(i));
                return;
            }
        }
    }
    void Prune() {
        size_t w = 0;
        for (size_t r = 0; r < handlers_.size(); ++r) {
            if (handlers_[r].life && !handlers_[r].life->alive) {
                handlers_[r].life->Release();
                continue;
            }
            // Live handlers slide down in order: with A, dead B, C, the last moves to slot 1 and
            // the list shrinks to two.
            if (w != r) handlers_[w] = std::move(handlers_[r]);
            ++w;
        }
        handlers_.resize(w);
    }

    std::vector<Handler> handlers_;
};
