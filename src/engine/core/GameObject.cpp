/*
 * Builds the tree of scene objects, switches parts of it on and off, finds objects by path and
 * takes them down. An object is owned by one list, its parent's children or its scene's roots, and
 * owns its components in turn. Activity changes run from SetActive down through PropagateActive,
 * which calls handlers only where the effective state differs from the remembered wasActive_.
 * Destroy merely queues work with Engine. NotifyDestroyTree gives a tree its last callbacks and
 * deletes nothing, while the destructor makes none of those calls, so the notification has to come
 * first.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

GameObject* GameObject::Create(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> g(new GameObject());
    g->name = std::move(name);
    GameObject* raw = g.get();
    if (parent) {
        g->scene_ = parent->gameObject.scene_;
        g->transform.parent_ = parent;
        parent->children_.push_back(std::move(g));
    } else {
        Scene* s = SceneManager::TargetScene();
        g->scene_ = s;
        s->mutableRoots().push_back(std::move(g));
    }
    // PropagateActive compares against this, so it must start at the real state: a child made
    // under an inactive parent starts as false and is seen as changed once the parent is switched
    // on.
    raw->wasActive_ = raw->activeInHierarchy();
    return raw;
}

GameObject::~GameObject() {
    // Children go first, then this object's components, newest first.
    transform.children_.clear();
    // Unregister needs the component alive, and Engine must not keep a pointer to it, hence before
    // the pop.
    while (!components_.empty()) {
        Engine::Unregister(components_.back().get());
        components_.pop_back();
    }
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform; t; t = t->parent())
        if (!t->gameObject.activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent the effective state stays false, so the new flag calls no handler
    // until the parent comes on.
    OnHierarchyChanged();
}

void GameObject::OnHierarchyChanged() { PropagateActive(activeInHierarchy()); }

void GameObject::PropagateActive(bool nowActive) {
    // An unchanged state skips only this object's components. The walk below still visits the
    // children, as each compares with its own wasActive_.
    if (nowActive != wasActive_) {
        wasActive_ = nowActive;
        // Copy: handlers may add components.
        std::vector<Ref<Component>> list;
        for (auto& c : components_) list.emplace_back(c.get());
        for (auto& r : list) {
            Component* c = r.get();
            // The Ref reads null if an earlier handler in this loop deleted the component.
            if (!c || c->destroying_) continue;
            if (nowActive) {
                if (!c->awoken_) {
                    if (!Engine::Building()) Engine::Awaken(c);
                } else if (c->enabled_ && !c->enabledCalled_) {
                    // Set before the call, so that a handler that switches the object again finds
                    // the state already up to date and OnEnable is not repeated.
                    c->enabledCalled_ = true;
                    c->OnEnable();
                }
            } else {
                // Deactivation ends the object's routines, as the usual engines do.
                RoutineScheduler::StopAll(c);
                if (c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    c->OnDisable();
                }
            }
        }
    }
    for (size_t i = 0; i < transform.children_.size(); ++i) {
        GameObject* ch = transform.children_[i].get();
        ch->PropagateActive(nowActive && ch->activeSelf_);
    }
}

std::string GameObject::Path() const {
    std::string part = name;
    const auto& siblings = transform.parent() ? transform.parent()->children()
                                              : (scene_ ? scene_->roots() : transform.children());
    // Counts earlier siblings of the same name: of three called "Coin", the paths end in "Coin",
    // "Coin#1" and "Coin#2". Reordering siblings therefore changes paths.
    int same = 0;
    for (auto& s : siblings) {
        if (s.get() == this) break;
        if (s->name == name) ++same;
    }
    if (same > 0) part += "#" + std::to_string(same);
    if (transform.parent()) return transform.parent()->gameObject.Path() + "/" + part;
    return part;
}

void GameObject::OnComponentAdded(Component* c) { Engine::Register(c); }

std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    auto& list = transform.parent_ ? transform.parent_->children_ : scene_->mutableRoots();
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it == list.end()) return nullptr;
    // Ownership passes to the caller, who must put the tree into another list; dropping the result
    // deletes it. scene_ is left as it was.
    std::unique_ptr<GameObject> self = std::move(*it);
    list.erase(it);
    transform.parent_ = nullptr;
    return self;
}

void GameObject::NotifyDestroyTree() {
    // Marked before any handler runs, so a nested call for the same object ends here.
    if (destroying_) return;
    destroying_ = true;
    // By index, and again until a pass finds nothing new: a handler below may create, move or remove
    // children and components of this tree, which would leave a range-for reading freed memory, and
    // an object it creates here must not keep routines past its deletion.
    for (bool more = true; more;) {
        more = false;
        for (size_t i = 0; i < transform.children_.size(); ++i) {
            GameObject* ch = transform.children_[i].get();
            if (ch->destroying_) continue;
            more = true;
            ch->NotifyDestroyTree();
        }
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroying_) continue;
            more = true;
            c->destroying_ = true;
            RoutineScheduler::StopAll(c);
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
            if (c->awoken_) c->OnDestroy();
        }
    }
}

void GameObject::RemoveComponent(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
    if (it == components_.end()) return;
    if (!c->destroying_) {
        c->destroying_ = true;
        RoutineScheduler::StopAll(c);
        if (c->enabledCalled_) c->OnDisable();
        if (c->awoken_) c->OnDestroy();
    }
    // The erase below deletes the component, so Engine has to forget it first.
    Engine::Unregister(c);
    components_.erase(it);
}

void GameObject::Destroy(GameObject* object, float delay) {
    if (!object || object->destroying_) return;
    // A negative delay counts as none. At time 12 a delay of 1.5 queues the object for 13.5.
    Engine::QueueDestroy(object, Time::time + std::max(0.f, delay));
}

void GameObject::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    Engine::QueueDestroy(component);
}

GameObject* GameObject::Find(const std::string& path) {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Scene* s : SceneManager::LoadedScenes()) {
        for (auto& r : s->roots()) {
            if (r->name != head || !r->activeSelf()) continue;
            if (slash == std::string::npos) return r.get();
            // For "A/B/C" the root must be named "A" and its transform looks up "B/C". A match
            // that is inactive, itself or through an ancestor, is passed over and the next root is
            // tried.
            if (Transform* t = r->transform.Find(path.substr(slash + 1)); t && t->gameObject.activeInHierarchy())
                return &t->gameObject;
        }
    }
    return nullptr;
}
