#pragma once
#include <memory>

#include "engine/core/Object.h"

// One subscription to an Event. The handler stays on the event until the connection is
// disconnected, destroyed or assigned over; it may outlive the event (it then reads as
// disconnected). Move-only: exactly one place owns a subscription.
class Connection {
public:
    Connection() = default;
    Connection(Connection&& o) noexcept : slot_(std::move(o.slot_)) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            slot_ = std::move(o.slot_);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (slot_) slot_->connected = false;
        slot_.reset();
    }
    // False once disconnected, once the event is gone or cleared, and once the scene object the
    // handler is bound to is gone.
    bool Connected() const { return slot_ && slot_->Live(); }

private:
    template <class... Args>
    friend class Event;

    // Shared by the event's handler and its connection, so either side may go first.
    struct Slot {
        bool connected = true;
        bool once = false;
        LifeBlock* life = nullptr;  // the scene object the handler ends with, if any
        explicit Slot(LifeBlock* l, bool o) : once(o), life(l) {
            if (life) life->Retain();
        }
        ~Slot() {
            if (life) life->Release();
        }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        bool Live() const { return connected && (!life || life->alive); }
    };

    explicit Connection(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}

    std::shared_ptr<Slot> slot_;
};
