#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

Scene::~Scene() { DestroyAll(); }

GameObject* Scene::FindRoot(const std::string& n) const {
    for (auto& r : roots_)
        if (r->name == n) return r.get();
    return nullptr;
}

void Scene::DestroyAll() {
    // A handler may add a root here (this is still the active scene) or move one to the survivors.
    for (bool more = true; more;) {
        more = false;
        for (size_t i = 0; i < roots_.size(); ++i) {
            if (roots_[i]->IsDestroying()) continue;
            more = true;
            roots_[i]->NotifyDestroyTree();
        }
    }
    auto dying = std::move(roots_);
    roots_.clear();
    dying.clear();
}
