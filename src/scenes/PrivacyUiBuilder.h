#pragma once

class PrivacyPanel;
class PrivacyScreen;
class Transform;

// The privacy screens: the first-launch question over the loading screen, and the settings' Privacy
// panel; both open the privacy notice shipped in the content.
class PrivacyUiBuilder {
public:
    // The first-launch screen on `canvas`, over everything built before.
    static PrivacyScreen* BuildPrivacyScreen(Transform& canvas);
    // The Privacy panel inside the settings panel's root, hidden until its pill opens it.
    static PrivacyPanel* BuildPrivacyPanel(Transform& settingsRoot);
};
