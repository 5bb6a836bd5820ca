#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "engine/platform/PrefStore.h"

class CanvasGroup;
class GameObject;
class Image;
class Text;

// A quiet banner while saves are not reaching the device's storage: it says why, takes no taps, and
// fades away once saving works again. One for the whole run; it reads the save state every frame.
class SaveNotice : public Component {
    TC_COMPONENT(SaveNotice)
public:
    static inline Ref<SaveNotice> saveNotice;
    Ref<GameObject> banner;
    Ref<CanvasGroup> fade;
    Ref<Text> message;
    Ref<Image> icon;

    // What the player reads for a save state, and the sprite beside it; empty while saves land.
    static const char* MessageFor(PrefStore::SaveStatus status);
    static const char* IconFor(PrefStore::SaveStatus status);
    // A failure shows only once it has lasted this long (real seconds): a lock that is gone a frame
    // later says nothing.
    static constexpr float kShowAfter = 0.5f;
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr float kSlide = 24;  // canvas pixels the banner drops by as it fades in

    bool Showing() const { return target_ > 0; }
    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Update() override;

private:
    void Show(PrefStore::SaveStatus status);
    PrefStore::SaveStatus shown_ = PrefStore::SaveStatus::Saved;
    float failingFor_ = 0;
    float alpha_ = 0;
    float target_ = 0;
    float restingY_ = 0;
    static inline const ResetOnEngineReset resets_{saveNotice};
};
