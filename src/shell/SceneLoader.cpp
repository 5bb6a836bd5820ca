#include "shell/SceneLoader.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprites.h"
#include "engine/tween/Animation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiInspect.h"

namespace {
constexpr float kCurtainIn = 0.6f;   // seconds to close
constexpr float kCurtainOut = 0.5f;  // seconds to open
constexpr float kAbove = 1920;       // canvas pixels: resting just above the screen
constexpr int kMaxHeldFrames = 90;   // the longest the curtain waits for the new scene's pictures
}  // namespace

void SceneLoader::Awake() {
    if (sceneLoader && sceneLoader.get() != this) {
        // A second loader removes its whole hierarchy, canvas included, not just this component.
        GameObject::Destroy(&transform.root()->gameObject);
        return;
    }
    sceneLoader = this;
    SceneManager::DontDestroyOnLoad(&transform.root()->gameObject);
    if (!curtain) curtain = GetComponent<Animation>();
    // Clip 1 is the closing one, and its length is how long Transition waits for the curtain to
    // shut.
    if (curtain && curtain->clipCount() > 1) duration = curtain->GetClip(1)->length();
}

SceneLoader* SceneLoader::Ensure() {
    if (sceneLoader && !sceneLoader->IsDestroying()) return sceneLoader.get();
    GameObject* root = GameObject::Create("SceneLoader");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 1000;
    GameObject* curtainObject = GameObject::Create("Curtain", &root->transform);
    curtainObject->transform.size = {1080, 1920};
    curtainObject->transform.localPosition = {0, kAbove, 0};
    auto* image = curtainObject->AddComponent<Image>();
    image->sprite = Sprites::Has("Curtain") ? Sprites::Get("Curtain") : nullptr;
    if (!image->sprite) image->color = Color::Hex("#F5866A");
    auto* group = curtainObject->AddComponent<CanvasGroup>();
    group->alpha = 1;
    auto* animation = curtainObject->AddComponent<Animation>();
    // "Out" first and "In" second: the second clip's length is the time the loader waits.
    animation->AddClip(AnimationClip("Out", kCurtainOut)
                           .Position({{0, {0, 0, 0}}, {kCurtainOut, {0, kAbove, 0}}}, Interpolation::Smooth));
    // Drops 30 pixels past its resting place at 0.48 s, then settles at 0 by 0.6 s.
    animation->AddClip(AnimationClip("In", kCurtainIn)
                           .Position({{0, {0, kAbove, 0}}, {kCurtainIn * 0.8f, {0, -30, 0}}, {kCurtainIn, {0, 0, 0}}},
                                     Interpolation::Smooth));
    // Lets the curtain move at time scale 0; Transition waits in real time to match.
    animation->ignoreTimeScale = true;
    // Added after the animation so that Awake can find it with GetComponent. The fields are also
    // set directly below.
    auto* loader = curtainObject->AddComponent<SceneLoader>();
    loader->curtain = animation;
    if (animation->clipCount() > 1) loader->duration = animation->GetClip(1)->length();
    return loader;
}

void SceneLoader::Play(const char* clip) {
    if (curtain) curtain->Play(clip);
}

void SceneLoader::TransitionIn(SceneId scene) {
    if (loading) return;
    loading = true;
    target_ = BuildIndex(scene);
    Play("In");
    StartRoutine(Transition(scene));
}

Routine SceneLoader::Transition(SceneId scene) {
    const int index = BuildIndex(scene);
    // Checked: a direct load while the curtain is closed frees this operation.
    Ref<AsyncOperation> operation = SceneManager::LoadSceneAsync(index);
    if (operation) operation->allowSceneActivation = false;
    co_await Wait::Realtime(duration);
    if (interstitialAttempt) interstitialAttempt();
    // Real frames, not physics steps: the settings panel may have stopped game time meanwhile.
    while (operation && !operation->isDone && progress < 0.9f) {
        progress = operation->progress;
        co_await Wait::Frame();
    }
    if (operation) operation->allowSceneActivation = true;
    else Log::Info("scene " + std::to_string(index) + " load was replaced by another; opening on the active scene");
    loading = false;
    progress = 0;
    OnSceneChanged.Invoke();
    // Open once the new scene has replaced the old one at the end of this frame, and once the window has
    // made its pictures: they are made a few a frame, and would pop in as the curtain rises. Asked
    // through the preload gate, so that a replay opens on the frame the recording did.
    co_await Wait::Frame();
    for (int held = 0; held < kMaxHeldFrames; ++held) {
        const bool drawn = held > 0 || !Renderer::windowPainter();
        const bool ready = drawn && Renderer::picturesPending() == 0;
        if (SceneManager::preloadGate ? SceneManager::preloadGate(ready) : ready) break;
        co_await Wait::Frame();
    }
    // A transition started meanwhile keeps the curtain closed.
    if (!loading) Play("Out");
}

void SceneLoader::FakeIn() { Play("In"); }
void SceneLoader::FakeOut() { Play("Out"); }

void SceneLoader::Inspect(nlohmann::json& out) const {
    out["sceneLoader"] = UiInspect::PathOf(sceneLoader.get());
    out["loading"] = loading;
    out["progress"] = progress;
    out["duration"] = duration;
    out["OnSceneChanged"] = OnSceneChanged.Count();
}
