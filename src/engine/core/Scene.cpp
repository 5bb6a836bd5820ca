/*
 * Searches a scene's roots and tears them down, calling NotifyDestroyTree on every root before any
 * is freed.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

Scene::~Scene() { DestroyAll(); }

GameObject* Scene::FindRoot(const std::string& n) const {
    for (auto& r : roots_)
        if (r->name == n) return r.get();
    return nullptr;
}

void Scene::DestroyAll() {
    for (auto& r : roots_) r->NotifyDestroyTree();
    roots_.clear();
}
