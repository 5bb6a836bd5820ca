#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "townsfolk/MapView.h"

class Button;
class CanvasGroup;
class MapController;

// The cafe map's panel with its open and close buttons. The open button shows once a dialog has
// opened the map or from cafe day 7 on.
class MapPanel : public Component, public MapView {
    TC_COMPONENT(MapPanel)
public:
    static inline Ref<MapPanel> Instance;  // the first created keeps it

    Ref<CanvasGroup> canvasGroup;
    Ref<Button> buttonOpen;
    Ref<Button> buttonClose;
    Ref<MapController> mapController;  // set up the first time the panel shows

    static constexpr float fadeDuration = 0.4f;
    static constexpr int openFromDay = 7;

    void SetPanel(bool state) override;
    void SetCloseButton(bool state) override;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline const ResetOnEngineReset resets_{Instance};
};
