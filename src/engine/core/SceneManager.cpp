/*
 * Swaps registered scenes, with at most one load pending. A load request fills the pending record
 * and may start a preload thread. OnFrameEnd polls that record, advances the progress figure and,
 * once the preload is through and activation is allowed, lets Activate tear down the old scene and
 * run the new builder. Objects moved to the persistent scene stay out of this swap. The worker
 * runs just the preload and reports back through an atomic flag.
 */
#include "engine/core/SceneManager.h"

#include <atomic>
#include <map>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {
struct Entry {
    std::string name;
    SceneManager::Builder build;
    SceneManager::Builder preload;
};
// Built on first use, so a Register call made during static initialisation already finds the map.
std::map<int, Entry>& Registry() {
    static std::map<int, Entry> r;
    return r;
}
std::unique_ptr<Scene> active;
std::unique_ptr<Scene> persistent;
Scene* building = nullptr;

struct Pending {
    int index = -1;
    std::unique_ptr<AsyncOperation> op;
    std::thread worker;
    std::atomic<bool> preloaded{false};
    bool threaded = false;  // the preload runs on the worker
    bool gateOpen = false;
    bool immediate = false;
};
std::unique_ptr<Pending> pending;

// Destroying a joinable std::thread terminates the program, so the code that replaces or drops
// `pending` calls this first. It blocks until the preload returns.
void JoinPending() {
    if (pending && pending->worker.joinable()) pending->worker.join();
}

// An unknown index is logged and leaves the current scene in place.
void Activate(int index) {
    auto it = Registry().find(index);
    if (it == Registry().end()) {
        Log::Error("no scene with build index " + std::to_string(index));
        return;
    }
    if (active) {
        // Handlers run while the scene is still the active one, so those that create objects have
        // a target.
        active->DestroyAll();
        active.reset();
    }
    active = std::make_unique<Scene>(index, it->second.name);
    {
        Engine::BuildScope scope;
        building = active.get();
        it->second.build();
        building = nullptr;
    }
    // Listeners run after the build scope has closed, with the scene fully built.
    SceneManager::sceneLoaded.Invoke(index);
}
}  // namespace

void SceneManager::Register(int buildIndex, std::string name, Builder build, Builder preload) {
    Registry()[buildIndex] = Entry{std::move(name), std::move(build), std::move(preload)};
}

bool SceneManager::IsRegistered(int buildIndex) { return Registry().count(buildIndex) > 0; }

AsyncOperation* SceneManager::LoadSceneAsync(int buildIndex) {
    JoinPending();
    pending = std::make_unique<Pending>();
    pending->index = buildIndex;
    pending->op = std::make_unique<AsyncOperation>();
    auto it = Registry().find(buildIndex);
    if (it != Registry().end() && it->second.preload) {
        // The worker gets its own copy, so a later Register for this index cannot replace the
        // function while it runs.
        Builder preload = it->second.preload;
        Pending* p = pending.get();
#ifdef __EMSCRIPTEN__
        // No threads in the page: the preload runs now.
        preload();
        p->preloaded = true;
#else
        p->threaded = true;
        p->worker = std::thread([p, preload] {
            preload();
            p->preloaded = true;
        });
#endif
    } else {
        // Nothing to preload counts as finished. An unregistered index also comes this way, and
        // Activate logs it.
        pending->preloaded = true;
    }
    return pending->op.get();
}

void SceneManager::LoadScene(int buildIndex) {
    LoadSceneAsync(buildIndex);
    // Overrides allowSceneActivation, so this load does not stop at 0.9.
    pending->immediate = true;
}

void SceneManager::LoadSceneImmediate(int buildIndex) {
    JoinPending();
    pending.reset();
    Activate(buildIndex);
}

bool SceneManager::IsLoading() { return pending && !pending->op->isDone; }

void SceneManager::OnFrameEnd() {
    if (!pending || pending->op->isDone) return;
    AsyncOperation& op = *pending->op;
    // Once open the gate stays open and is not asked again.
    if (pending->threaded && !pending->gateOpen)
        pending->gateOpen = preloadGate ? preloadGate(pending->preloaded) : pending->preloaded.load();
    if (pending->threaded ? !pending->gateOpen : !pending->preloaded) {
        // Not a measurement: progress creeps up by 0.05 a frame and stands at 0.85 after about 17
        // waiting frames.
        op.progress = std::min(0.85f, op.progress + 0.05f);
        return;
    }
    // The gate may open before the worker is done; this waits for the rest.
    JoinPending();
    op.progress = std::max(op.progress, 0.9f);
    if (!op.allowSceneActivation && !pending->immediate) return;
    Activate(pending->index);
    op.progress = 1;
    op.isDone = true;
}

Scene* SceneManager::GetActiveScene() { return active.get(); }

Scene* SceneManager::TargetScene() {
    if (building) return building;
    // A placeholder scene, so objects can be created before the first load.
    if (!active) active = std::make_unique<Scene>(-1, "Untitled");
    return active.get();
}

Scene* SceneManager::Persistent() {
    if (!persistent) persistent = std::make_unique<Scene>(-2, "DontDestroyOnLoad");
    return persistent.get();
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    if (active) out.push_back(active.get());
    if (persistent) out.push_back(persistent.get());
    return out;
}

void SceneManager::DontDestroyOnLoad(GameObject* root) {
    // Only roots can move, since a child is owned by its parent's transform.
    if (!root || root->transform.parent()) return;
    Scene* from = root->scene();
    Scene* to = Persistent();
    if (from == to) return;
    auto& roots = from->mutableRoots();
    for (auto it = roots.begin(); it != roots.end(); ++it) {
        if (it->get() != root) continue;
        std::unique_ptr<GameObject> moved = std::move(*it);
        roots.erase(it);
        // Each object stores its scene, so the whole subtree is walked and repointed. The explicit
        // stack avoids recursion in deep trees.
        std::vector<GameObject*> stack{moved.get()};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->scene_ = to;
            for (auto& c : g->transform.children()) stack.push_back(c.get());
        }
        to->mutableRoots().push_back(std::move(moved));
        return;
    }
}

void SceneManager::UnloadAll() {
    JoinPending();
    pending.reset();
    // Both scenes run their destroy handlers before either Scene object is freed.
    if (active) active->DestroyAll();
    if (persistent) persistent->DestroyAll();
    active.reset();
    persistent.reset();
}
