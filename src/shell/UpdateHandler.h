#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

class CanvasGroup;
class GameObject;

// The progress-reset panel: Clear wipes every saved key and shows the panel.
class UpdateHandler : public Component {
    TC_COMPONENT(UpdateHandler)
public:
    // What the scene builder made of the panel.
    struct Parts {
        CanvasGroup* content = nullptr;  // the veil
        GameObject* card = nullptr;      // pulses as the panel shows
    };
    void Bind(const Parts& parts);

    static inline Ref<UpdateHandler> Instance;

    void Clear();
    void Hide();
    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;

private:
    Ref<CanvasGroup> content_;
    Ref<GameObject> card_;
    static inline const ResetOnEngineReset resets_{Instance};
};
