#pragma once
#include <initializer_list>

#include "engine/core/Math.h"

class AccessibilityPanel;
class Button;
class GameObject;
class PausePanel;
class Transform;

// The Accessibility page of the settings panel: a card over the settings card, opened by `pill`.
// Its Done sits where the settings card's does and closes the whole panel too.
class AccessibilityPanelBuilder {
public:
    static AccessibilityPanel* Build(GameObject& settingsCard, Button& pill, PausePanel& pausePanel);
    // The side buttons among `parent`'s children change sides for a left-handed player.
    static void MirrorForLeftHand(Transform& parent, std::initializer_list<const char*> names);
    // `parent`'s child `name` also moves by `shift` for a left-handed player (and stays on its
    // side unless `mirror`).
    static void ShiftForLeftHand(Transform& parent, const char* name, Vector2 shift, bool mirror);
};
