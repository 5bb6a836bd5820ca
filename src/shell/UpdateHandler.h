#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

// The progress-reset panel: Clear wipes every saved key and shows the panel.
class UpdateHandler : public Component {
    TC_COMPONENT(UpdateHandler)
public:
    static inline Ref<UpdateHandler> Instance;

    void Clear();
    void Hide();
    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;

private:
    static inline const ResetOnEngineReset resets_{Instance};
};
