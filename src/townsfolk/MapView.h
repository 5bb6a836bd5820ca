#pragma once
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

class Component;

// The cafe map as the dialog player sees it. The map panel sits above the townsfolk, implements this
// and registers itself while it lives; with none registered the map's node values do nothing.
class MapView {
public:
    virtual void SetPanel(bool state) = 0;
    virtual void SetCloseButton(bool state) = 0;

    static MapView* Current() { return owner_ ? current_ : nullptr; }
    static void Register(Component& owner, MapView& view) {
        owner_ = &owner;
        current_ = &view;
    }
    static void Unregister(const MapView& view) {
        if (current_ == &view) {
            owner_ = nullptr;
            current_ = nullptr;
        }
    }

protected:
    ~MapView() = default;

private:
    static inline Ref<Component> owner_;
    static inline MapView* current_ = nullptr;
    static inline const ResetOnEngineReset resets_{owner_, current_};
};
