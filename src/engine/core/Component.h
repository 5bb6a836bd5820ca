#pragma once
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class GameObject;
class Transform;

// Declares the class name a component reports to the automation driver.
#define TC_COMPONENT(ClassName) \
public:                         \
    const char* TypeName() const override { return #ClassName; }

// Behaviour attached to a game object. Awake runs when it is created in an active object (or when
// the scene being built activates), Start before its first Update, OnDestroy when it goes.
class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject& gameObject;
    Transform& transform;

    virtual const char* TypeName() const = 0;
    // Writes the component's inspectable fields (names as the design gives them).
    virtual void Inspect(nlohmann::json& out) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Invoke(name, delay) of the usual engine: a callback after game seconds, owned by this component.
    void Invoke(std::function<void()> fn, float delaySeconds);

    template <class T>
    T* GetComponent() const;

protected:
    friend class GameObject;
    friend class Engine;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base does nothing: once it has run, the frame loop leaves the component out (most never
    // override it). An override never calls it.
    virtual void Update() { updates_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    Routine InvokeRoutine(std::function<void()> fn, float delaySeconds);
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
    bool updates_ = true;
    // Where the engine's lists hold it, so that taking it out is one store, not a search (a scene of
    // thousands of components took seconds to tear down).
    static constexpr std::size_t kNoSlot = SIZE_MAX;
    std::size_t awokenSlot_ = kNoSlot;
    std::size_t startSlot_ = kNoSlot;
    std::size_t updateSlot_ = kNoSlot;
    std::size_t pendingSlot_ = kNoSlot;
};
