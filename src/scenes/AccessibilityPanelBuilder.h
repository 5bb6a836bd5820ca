#pragma once

class AccessibilityPanel;
class Button;
class GameObject;

// The Accessibility page of the settings panel, built under the panel's root beside the settings
// card it replaces while open; `pill` (on the settings card) opens it.
class AccessibilityPanelBuilder {
public:
    static AccessibilityPanel* Build(GameObject& root, GameObject& settingsCard, Button& pill);
};
