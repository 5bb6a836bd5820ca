#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

class GameObject;
class Scene;

// Progress of a background scene load. With allowSceneActivation false the load stops at 0.9 and
// the scene is activated once it is set to true. Held through a Ref: a later load frees it.
class AsyncOperation : public Object {
public:
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

// Scenes by build index. A scene is a builder function (run on the frame thread when the scene
// activates) with an optional preload step that runs on a worker thread while the old scene plays on.
class SceneManager {
public:
    using Builder = std::function<void()>;
    static void Register(int buildIndex, std::string name, Builder build, Builder preload = {});
    static bool IsRegistered(int buildIndex);

    // Starts loading; the new scene replaces the active one at the end of the frame in which it is
    // ready and allowed. The operation lives until the next load starts (keep it in a Ref).
    static AsyncOperation* LoadSceneAsync(int buildIndex);
    // Replaces the active scene at the end of this frame.
    static void LoadScene(int buildIndex);
    // Replaces the active scene now (tests and the automation driver's `load`); a pending load is dropped.
    static void LoadSceneImmediate(int buildIndex);
    static bool IsLoading();

    static Scene* GetActiveScene();
    // Where new root objects go: the scene being built, else the active one.
    static Scene* TargetScene();
    static Scene* Persistent();
    // The active scene first, then the objects that survive scene changes.
    static std::vector<Scene*> LoadedScenes();
    static void DontDestroyOnLoad(GameObject* root);

    static void UnloadAll();
    // Called by the engine once a frame, after deferred destruction.
    static void OnFrameEnd();

    static inline Event<int> sceneLoaded;

    // Replays: while a load waits for the preload on its worker, asked at each frame end whether it
    // may go on, with whether the worker has finished. The recorder notes the frame it did; a replay
    // answers from its file, and a yes before the worker is done waits for it, so the scene arrives on
    // the recorded frame however fast the worker is.
    static inline std::function<bool(bool finished)> preloadGate;

private:
    static inline const ResetOnEngineReset resets_{sceneLoaded};
};
