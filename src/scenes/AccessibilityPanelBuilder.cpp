/*
 * Builds the accessibility card as a child of the settings card and attaches helpers that adapt
 * named nodes for left-handed play. Build creates the controls, collects them in a Parts struct,
 * hands that to the panel through Bind, and leaves the card inactive until the settings pill calls
 * Open. The two left-hand functions are independent of Build and work on direct lookups under a
 * given parent, skipping names that are not found.
 */
#include "scenes/AccessibilityPanelBuilder.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/ui/UiKit.h"
#include "shell/AccessibilityPanel.h"
#include "shell/AccessibilitySettings.h"
#include "shell/LeftHandedMirror.h"
#include "shell/PausePanel.h"

using namespace UiKit;
using namespace Palette;

namespace {
// Rows from the top of the 900 x 1360 card, 50 pixels between the 120 pixel pills.
constexpr float kRowY[] = {470, 300, 130, -40, -210};
constexpr float kSwitchX = 255;
constexpr Vector2 kSwitchSize{250, 120};
constexpr Vector2 kChoiceSize{150, 120};

// The x position is a centre, so adding half the width keeps the left edge at -400 for any width:
// 500 gives -150, 300 gives -250.
Text* RowLabel(const char* name, Transform& card, float y, float width, const char* text) {
    Text* label = Label(UiNode(name, card, {-400 + width / 2, y}, {width, 100}), text, 50, kCocoa, Font::Body);
    label->alignment = TextAnchor::MiddleLeft;
    return label;
}

// Both pills fill the same holder at the same spot, so they overlap exactly and only one should be
// active at a time.
AccessibilityPanel::Pair SwitchPair(const char* name, Transform& card, float y) {
    GameObject* holder = UiNode(name, card, {kSwitchX, y}, kSwitchSize);
    return {PillButton("On", holder->transform, {0, 0}, kSwitchSize, Pill::Green, "On", 52),
            PillButton("Off", holder->transform, {0, 0}, kSwitchSize, Pill::Grey, "Off", 52)};
}
}  // namespace

AccessibilityPanel* AccessibilityPanelBuilder::Build(GameObject& settingsCard, Button& pill, PausePanel& pausePanel) {
    GameObject* card = Card("AccessibilityCard", settingsCard.transform, {0, 0}, {900, 1360});
    Ribbon(card->transform, {0, 660}, "Accessibility");
    auto* panel = card->AddComponent<AccessibilityPanel>();

    AccessibilityPanel::Parts parts;
    parts.card = card;
    // These three arrays are read by the same index and need at least kSwitches entries. The rows
    // skip kRowY[1], which the text size choices use.
    const char* labels[] = {"Reduced motion", "Symbols on tiles", "Relaxed cafe", "Left-handed"};
    const char* names[] = {"ReducedMotion", "TileSymbols", "RelaxedCafe", "LeftHanded"};
    const float rows[] = {kRowY[0], kRowY[2], kRowY[3], kRowY[4]};
    for (int i = 0; i < AccessibilityPanel::kSwitches; ++i) {
        RowLabel((std::string(names[i]) + "Label").c_str(), card->transform, rows[i], 500, labels[i]);
        parts.switches[static_cast<size_t>(i)] = SwitchPair(names[i], card->transform, rows[i]);
    }
    // Text size: its label above a row of three choices.
    RowLabel("TextSizeLabel", card->transform, kRowY[1], 300, "Text size");
    for (int i = 0; i < AccessibilitySettings::kTextSizes; ++i) {
        const std::string name = "TextSize" + std::to_string(AccessibilitySettings::kTextPercent[i]);
        const std::string caption = std::to_string(AccessibilitySettings::kTextPercent[i]) + " %";
        // Centres step by 170 for 150 wide pills, leaving gaps of 20; the third sits at x 340 and
        // ends at 415, inside the card's edge at 450.
        GameObject* holder = UiNode(name.c_str(), card->transform, {170.f * static_cast<float>(i), kRowY[1]},
                                    kChoiceSize);
        parts.textSizes[static_cast<size_t>(i)] = {PillButton("On", holder->transform, {0, 0}, kChoiceSize, Pill::Green,
                                                              caption, 38),
                                                   PillButton("Off", holder->transform, {0, 0}, kChoiceSize, Pill::Grey,
                                                              caption, 38)};
    }
    parts.back = PillButton("BackButton", card->transform, {-330, -440}, {180, 130}, Pill::Blue, "Back", 44);
    Button* done = PillButton("DoneButton", card->transform, {0, -440}, {420, 150}, Pill::Green, "Done", 58);
    // Done and the close button both hide the whole pause panel, whereas Back gets no listener
    // here and is passed to the panel in parts.
    done->onClick.AddListener(&pausePanel, &PausePanel::HidePanel);
    CloseButton(card->transform, {410, 640})->onClick.AddListener(&pausePanel, &PausePanel::HidePanel);
    panel->Bind(parts);
    card->SetActive(false);
    pill.onClick.AddListener(panel, &AccessibilityPanel::Open);
    return panel;
}

// An existing mirror component is left untouched, so settings made earlier by ShiftForLeftHand
// survive.
void AccessibilityPanelBuilder::MirrorForLeftHand(Transform& parent, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (Transform* t = parent.Find(name))
            if (!t->gameObject.GetComponent<LeftHandedMirror>()) t->gameObject.AddComponent<LeftHandedMirror>();
}

// Unlike MirrorForLeftHand, this overwrites the settings of an existing component, so the last
// call for a node wins.
void AccessibilityPanelBuilder::ShiftForLeftHand(Transform& parent, const char* name, Vector2 shift, bool mirror) {
    Transform* t = parent.Find(name);
    if (!t) return;
    auto* mover = t->gameObject.GetComponent<LeftHandedMirror>();
    if (!mover) mover = t->gameObject.AddComponent<LeftHandedMirror>();
    mover->mirrorX = mirror;
    mover->shift = shift;
}
