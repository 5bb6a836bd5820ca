#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/core/Object.h"

// A multicast callback. Adding a handler twice makes it run twice; invocation runs over the list
// as it was when the invocation began (a handler disconnected during an invocation still has its
// turn in it, one added waits for the next). Handlers bound to a scene object are dropped once that
// object is gone, so nothing calls into the dead.
//
// Who owns a subscription: `Connect` returns a Connection, and the handler stays only as long as
// that connection does; a component keeps it as a member. A subscription meant to last exactly as
// long as its scene object says so: `AddForLifeOf(owner, ...)`. `Once` runs a handler at the next
// invocation only, disconnecting it before it runs. A publisher never clears its listeners;
// `Clear` is a reset of the whole list.
template <class... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    template <class T>
    [[nodiscard]] Connection Connect(T* target, void (T::*method)(Args...)) {
        return Connection(Push(Bind(target, method), LifeOf(target), false));
    }
    // `owner`, when given, also ends the handler with that scene object.
    [[nodiscard]] Connection Connect(Function fn, const Object* owner = nullptr) {
        return Connection(Push(std::move(fn), owner ? owner->lifeBlock() : nullptr, false));
    }

    template <class T>
    [[nodiscard]] Connection Once(T* target, void (T::*method)(Args...)) {
        return Connection(Push(Bind(target, method), LifeOf(target), true));
    }
    [[nodiscard]] Connection Once(Function fn, const Object* owner = nullptr) {
        return Connection(Push(std::move(fn), owner ? owner->lifeBlock() : nullptr, true));
    }

    // For the whole life of `owner`, a scene object: nothing to keep or disconnect.
    template <class T>
    void AddForLifeOf(T* owner, void (T::*method)(Args...)) {
        static_assert(std::is_base_of_v<Object, T>, "a subscription for life needs a scene object");
        Push(Bind(owner, method), LifeOf(owner), false);
    }
    void AddForLifeOf(const Object* owner, Function fn) { Push(std::move(fn), owner->lifeBlock(), false); }

    template <class T>
    void Add(T* target, void (T::*method)(Args...)) {
        Push(Bind(target, method), LifeOf(target), false, target, KeyOf(method));
    }
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) {
        RemoveLast(target, KeyOf(method));
    }

    // A free handler; `key` identifies it for Remove. `owner`, when given, ends it with the owner.
    void Add(Function fn, const void* key = nullptr, const Object* owner = nullptr) {
        Push(std::move(fn), owner ? owner->lifeBlock() : nullptr, false, key);
    }
    void Remove(const void* key) { RemoveLast(key, MemberKey{}); }

    void Clear() {
        for (auto& h : handlers_) h->connected = false;
        handlers_.clear();
    }
    int Count() const {
        int n = 0;
        for (auto& h : handlers_)
            if (h->Live()) ++n;
        return n;
    }
    bool Empty() const { return Count() == 0; }

    void Invoke(Args... args) {
        if (handlers_.empty()) return;
        Prune();
        const std::vector<std::shared_ptr<Handler>> snapshot = handlers_;
        for (auto& h : snapshot) {
            if (h->life && !h->life->alive) continue;
            if (h->once) {
                if (!h->connected) continue;
                h->connected = false;
            }
            h->fn(args...);
        }
    }
    void operator()(Args... args) { Invoke(args...); }

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() { Clear(); }

private:
    using MemberKey = std::array<unsigned char, 16>;
    struct Handler : Connection::Slot {
        Handler(Function f, LifeBlock* l, bool o) : Slot(l, o), fn(std::move(f)) {}
        Function fn;
        const void* target = nullptr;
        MemberKey key{};
    };

    template <class T>
    static Function Bind(T* target, void (T::*method)(Args...)) {
        return [target, method](Args... args) { (target->*method)(args...); };
    }
    template <class M>
    static MemberKey KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MemberKey), "member pointer too large");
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
    std::shared_ptr<Handler> Push(Function fn, LifeBlock* life, bool once, const void* target = nullptr,
                                  const MemberKey& key = {}) {
        auto h = std::make_shared<Handler>(std::move(fn), life, once);
        h->target = target;
        h->key = key;
        handlers_.push_back(h);
        return h;
    }
    void RemoveLast(const void* target, const MemberKey& key) {
        for (size_t i = handlers_.size(); i-- > 0;) {
            Handler& h = *handlers_[i];
            if (h.connected && h.target == target && h.key == key) {
                h.connected = false;
                handlers_.erase(handlers_.begin() + static_cast<long>(i));
                return;
            }
        }
    }
    void Prune() {
        size_t w = 0;
        for (size_t r = 0; r < handlers_.size(); ++r) {
            if (!handlers_[r]->Live()) {
                handlers_[r]->connected = false;
                continue;
            }
            if (w != r) handlers_[w] = std::move(handlers_[r]);
            ++w;
        }
        handlers_.resize(w);
    }

    std::vector<std::shared_ptr<Handler>> handlers_;
};
