#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/core/Object.h"

// A multicast callback. Adding a handler twice makes it run twice; an invocation runs over the
// handlers as they were when it began (one disconnected meanwhile still has its turn, one added
// waits for the next invocation). A handler bound to a scene object, as its method or through an
// `owner`, is dropped once that object is gone, so nothing calls into the dead.
//
// Who owns a subscription:
// - `Add` returns the Connection that owns it: the listener keeps it (a component as a member) and
//   the handler goes with it. Dropping it is a compile error ([[nodiscard]] under -Werror).
//   Where listening ends at a given moment, the listener disconnects it (or assigns over it) there.
// - `Once` is a one-shot: the handler disconnects itself just before it runs, and does not run if
//   it was disconnected before its turn.
// - `AddForLifeOf(owner, ...)` is a subscription meant to last exactly as long as a scene object;
//   nothing to keep.
// A publisher never clears its listeners; `Clear` resets the whole list (global state between runs).
template <class... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    template <class T>
    [[nodiscard]] Connection Add(T* target, void (T::*method)(Args...)) {
        return Connection(Push(Bind(target, method), LifeOf(target), false));
    }
    // `owner`, when given, also ends the handler with that scene object.
    [[nodiscard]] Connection Add(Function fn, const Object* owner = nullptr) {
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
    struct Handler : Connection::Slot {
        Handler(Function f, LifeBlock* l, bool o) : Slot(l, o), fn(std::move(f)) {}
        Function fn;
    };

    template <class T>
    static Function Bind(T* target, void (T::*method)(Args...)) {
        return [target, method](Args... args) { (target->*method)(args...); };
    }
    template <class T>
    static LifeBlock* LifeOf(T* target) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<const Object*>(target)->lifeBlock();
        } else {
            return nullptr;
        }
    }
    std::shared_ptr<Handler> Push(Function fn, LifeBlock* life, bool once) {
        auto h = std::make_shared<Handler>(std::move(fn), life, once);
        handlers_.push_back(h);
        return h;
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
