/*
 * Declares the scene node and holds the templates that add and search components. An object owns
 * its components through unique_ptr and its children through its transform, so the raw pointers
 * handed out here are borrowed and last no longer than the object. Searches test types with
 * dynamic_cast, which lets T be a base class or interface as well as a concrete component.
 * Downward searches go depth first, the object itself before its children, and skip inactive
 * subtrees unless told otherwise.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class Scene;

namespace detail {
// Names the object whose component is being constructed. AddComponent sets it just before T's
// constructor runs and sets it to null afterwards.
GameObject*& ConstructingObject();
}

// A node of a scene: name, active flag, transform, components and children.
class GameObject : public Object {
public:
    // Creates an object under `parent`, or as a root of the scene being built (else the active one).
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // Destroys at the end of this frame, or after `delay` game seconds.
    static void Destroy(GameObject* object, float delay = 0);
    static void Destroy(Component* component);
    // Finds by path "Root/Child/Grandchild" in every loaded scene (active objects only).
    static GameObject* Find(const std::string& path);

    ~GameObject() override;

    std::string name;
    // Bound to this object's address, which stays fixed because Object cannot be copied.
    Transform transform{*this};

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    Scene* scene() const { return scene_; }
    // Path from its root, with "#k" where names repeat among siblings.
    std::string Path() const;

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        detail::ConstructingObject() = this;
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        detail::ConstructingObject() = nullptr;
        T* raw = owned.get();
        // Stored before OnComponentAdded, so the component is already in the list when the engine
        // registers it.
        components_.push_back(std::move(owned));
        OnComponentAdded(raw);
        return raw;
    }
    // The first match in the order of adding wins; null if there is none.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : transform.children())
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Appends to out without clearing it, which lets the recursion and repeated calls gather into
    // one vector.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : transform.children()) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    // Starts with this object itself and then climbs to the root. Active flags are not looked at.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->parent())
            if (auto* c = t->gameObject.GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Transform;
    friend class Scene;
    friend class Engine;
    friend class SceneManager;
    GameObject() = default;
    void OnComponentAdded(Component* c);
    void OnHierarchyChanged();
    void PropagateActive(bool nowActive);
    std::unique_ptr<GameObject> DetachFromParent();
    void NotifyDestroyTree();
    void RemoveComponent(Component* c);

    bool activeSelf_ = true;
    // The effective state last delivered to the components, not the object's own flag.
    // PropagateActive compares against it to find real changes.
    bool wasActive_ = true;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// Defined here because it needs the complete GameObject type.
template <class T>
T* Component::GetComponent() const {
    return gameObject.GetComponent<T>();
}

inline void Destroy(GameObject* object, float delay = 0) { GameObject::Destroy(object, delay); }
inline void Destroy(Component* component) { GameObject::Destroy(component); }
