#pragma once
#include "engine/core/Component.h"
#include "engine/core/ResetOnEngineReset.h"

// Where refused food is thrown. Tapping the bin does nothing.
class TrashBin : public Component {
    TC_COMPONENT(TrashBin)
public:
    static inline Ref<TrashBin> trashBin;

protected:
    void Awake() override { trashBin = this; }
    void OnDestroy() override {
        if (trashBin.get() == this) trashBin = nullptr;
    }

private:
    static inline const ResetOnEngineReset resets_{trashBin};
};
