#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "shell/SceneId.h"

class Animation;
class AsyncOperation;

// The transition curtain of the whole run: "In" closes it over the old scene, the next scene loads
// behind it, an interstitial may be tried, and "Out" opens it on the new scene.
class SceneLoader : public Component {
    TC_COMPONENT(SceneLoader)
public:
    static inline Ref<SceneLoader> sceneLoader;
    // The ad manager's interstitial attempt, connected by the ad manager; called once per
    // transition after the curtain has closed.
    static inline std::function<void()> interstitialAttempt;

    bool loading = false;
    float progress = 0;
    float duration = 0;
    Event<> OnSceneChanged;
    Ref<Animation> curtain;

    void TransitionIn(SceneId scene);
    void FakeIn();
    void FakeOut();
    int target() const { return target_; }

    // Builds the persistent curtain (or returns the live one); every scene builder calls it.
    static SceneLoader* Ensure();

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;

private:
    Routine Transition(SceneId scene);
    void Play(const char* clip);
    int target_ = -1;
    static inline const ResetOnEngineReset resets_{sceneLoader, interstitialAttempt};
};
