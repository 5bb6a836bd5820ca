/*
 * Puts each host on a new object that outlives scene changes.
 */
#include "ads/AdsHost.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

AdsHost* AdsHost::Create(const std::string& name) {
    GameObject* g = GameObject::Create(name);
    SceneManager::DontDestroyOnLoad(g);
    return g->AddComponent<AdsHost>();
}
