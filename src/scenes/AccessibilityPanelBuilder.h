#pragma once

class AccessibilityPanel;
class Button;
class GameObject;
class PausePanel;

// The Accessibility page of the settings panel: a card over the settings card, opened by `pill`.
// Its Done sits where the settings card's does and closes the whole panel too.
class AccessibilityPanelBuilder {
public:
    static AccessibilityPanel* Build(GameObject& settingsCard, Button& pill, PausePanel& pausePanel);
};
