#pragma once
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

// Looking objects up by name and running frames until something happens, for tests over a headless
// scene.
namespace SceneHelpers {

// The first object of that name under `g` (itself included), active or not.
inline GameObject* Search(GameObject& g, const std::string& name) {
    if (g.name == name) return &g;
    for (auto& c : g.transform.children())
        if (GameObject* f = Search(*c, name)) return f;
    return nullptr;
}

// Any object of the loaded scenes by name, active or not.
inline GameObject* Named(const std::string& name) {
    for (Scene* scene : SceneManager::LoadedScenes())
        for (auto& root : scene->roots())
            if (GameObject* g = Search(*root, name)) return g;
    return nullptr;
}

// Runs frames of `frame` seconds until `done` holds, for at most `seconds`; true when it did.
template <class Pred>
bool StepUntil(Pred done, float seconds, float frame) {
    for (int i = 0; i < static_cast<int>(seconds / frame); ++i) {
        if (done()) return true;
        Engine::Frame(frame);
    }
    return done();
}

}  // namespace SceneHelpers
