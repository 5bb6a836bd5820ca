#pragma once
#include <cstdint>
#include <utility>

// Shared liveness flag: outlives the object so that handles and event subscriptions can tell
// that it is gone.
struct LifeBlock {
    int refs = 1;
    bool alive = true;
    void Retain() { ++refs; }
    void Release() {
        if (--refs == 0) delete this;
    }
};

// Base of everything in a scene (game objects and components).
class Object {
public:
    Object() : life_(new LifeBlock) {}
    virtual ~Object() {
        life_->alive = false;
        life_->Release();
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    LifeBlock* lifeBlock() const { return life_; }
    // True once Destroy was called (the object may still exist until the end of the frame).
    bool IsDestroying() const { return destroying_; }

protected:
    friend class Engine;
    friend class GameObject;
    bool destroying_ = false;

private:
    LifeBlock* life_;
};

// A checked handle: reads as null once the object is deleted.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    Ref(const Ref& o) { Reset(o.get()); }
    Ref& operator=(const Ref& o) {
        if (this != &o) Reset(o.get());
        return *this;
    }
    Ref& operator=(T* p) {
        Reset(p);
        return *this;
    }
    ~Ref() {
        if (block_) block_->Release();
    }

    T* get() const { return block_ && block_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    // Null and pointers compare exactly, so that they never also match the converting constructor.
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    template <class U>
    bool operator==(U* p) const {
        return get() == p;
    }

private:
    void Reset(T* p) {
        if (block_) block_->Release();
        ptr_ = p;
        block_ = p ? static_cast<const Object*>(p)->lifeBlock() : nullptr;
        if (block_) block_->Retain();
    }
    T* ptr_ = nullptr;
    LifeBlock* block_ = nullptr;
};
