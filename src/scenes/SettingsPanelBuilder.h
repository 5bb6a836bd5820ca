#pragma once
#include "engine/core/Math.h"

class Button;
class PausePanel;
class Transform;

// The settings panel and its gear button, shared by the start screen and the play scenes.
class SettingsPanelBuilder {
public:
    // The panel, resting one screen below `canvas`; build it after everything it must cover.
    static PausePanel* BuildSettingsPanel(Transform& canvas);
    // A round gear button at `position` in `parent`; it opens `panel` when one is given.
    static Button* BuildSettingsButton(Transform& parent, Vector2 position, PausePanel* panel);
    // The gear in `gearParent` and the panel it opens on `panelCanvas`, over everything built before.
    static PausePanel* Build(Transform& gearParent, Vector2 gearPosition, Transform& panelCanvas);
};
