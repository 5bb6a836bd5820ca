/*
 * Builds the settings card with its music, sound and vibration controls and wires it to the panels
 * that open from it. The controls are gathered in PausePanel::Parts and handed over in one Bind
 * call; after that the gear calls ShowPanel, while Done and the close button call HidePanel. Later
 * siblings draw over earlier ones, so the order of building also decides what covers what.
 */
#include "scenes/SettingsPanelBuilder.h"

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "scenes/AccessibilityPanelBuilder.h"
#include "scenes/PrivacyUiBuilder.h"
#include "scenes/ProblemReportPanelBuilder.h"
#include "scenes/ui/UiKit.h"
#include "shell/PausePanel.h"
#include "shell/PrivacyPanel.h"
#include "shell/ProblemReportPanel.h"

using namespace UiKit;
using namespace Palette;

namespace {
constexpr const char* kIcons = R"({"sprites": {
  "IconMusic": {"emoji": "🎵", "w": 96, "h": 96, "ppu": 100},
  "IconSound": {"emoji": "🔊", "w": 96, "h": 96, "ppu": 100},
  "IconVibration": {"emoji": "📳", "w": 96, "h": 96, "ppu": 100}
}})";

// A round icon button with the slash shown while the channel is off.
struct Channel {
    Button* button;
    GameObject* off;
};
Channel ChannelButton(const char* name, Transform& parent, Vector2 position, const char* icon) {
    Button* button = RoundButton(name, parent, position, 130, icon);
    // The slash is a 120 by 16 bar turned 45 degrees and parented to the button, so it moves along
    // with it. It starts hidden, which shows the channel as on until the panel says otherwise.
    GameObject* off = UiNode("Off", button->transform, {0, 4}, {120, 16});
    Picture(off, "WhitePixel", kCoralDeep)->color = kCoralDeep;
    off->transform.localEulerAngles.z = 45;
    off->SetActive(false);
    return {button, off};
}

// Centred on x 90, a label 520 wide starts at 90 - 260 = -170, the same left edge as the sliders,
// which share that centre and width.
Text* RowLabel(const char* name, Transform& card, Vector2 position, const char* text) {
    Text* label = Label(UiNode(name, card, position, {520, 60}), text, 44, kCocoa, Font::Body);
    label->alignment = TextAnchor::MiddleLeft;
    return label;
}
}  // namespace

PausePanel* SettingsPanelBuilder::BuildSettingsPanel(Transform& canvas) {
    LoadSprites(kIcons, "IconMusic", "settings panel");
    // The dim and the card are children of this root, so moving the root brings both on screen
    // together.
    GameObject* root = UiNode("PausePanel", canvas, {0, -1920}, {1080, 1920});
    Dim(UiNode("Dim", root->transform, {0, 0}, {1080, 1920}), 0.45f);
    GameObject* card = Card("Card", root->transform, {0, 0}, {900, 1360});
    Ribbon(card->transform, {0, 660}, "Settings");

    auto* panel = root->AddComponent<PausePanel>();
    PausePanel::Parts parts;
    RowLabel("MusicLabel", card->transform, {90, 470}, "Music");
    const Channel music = ChannelButton("MusicButton", card->transform, {-330, 390}, "IconMusic");
    parts.musicButton = music.button;
    parts.musicOff = music.off;
    parts.musicSlider = VolumeSlider("MusicSlider", card->transform, {90, 390}, {520, 56});
    RowLabel("SoundLabel", card->transform, {90, 250}, "Sound effects");
    const Channel sound = ChannelButton("SoundButton", card->transform, {-330, 170}, "IconSound");
    parts.soundButton = sound.button;
    parts.soundOff = sound.off;
    parts.soundSlider = VolumeSlider("SoundSlider", card->transform, {90, 170}, {520, 56});
    const Channel vibration = ChannelButton("VibrationButton", card->transform, {-330, -40}, "IconVibration");
    parts.vibrationButton = vibration.button;
    parts.vibrationOff = vibration.off;
    RowLabel("VibrationLabel", card->transform, {90, -40}, "Vibration");
    // Bind takes the parts as a finished set, so a new control has to be stored in `parts` above
    // this line.
    panel->Bind(parts);
    Button* access = PillButton("AccessibilityButton", card->transform, {215, -240}, {380, 130}, Pill::Blue,
                                "Accessibility", 46);
    AccessibilityPanelBuilder::Build(*card, *access, *panel);

    // Parented to the settings root and built after the card, the privacy panel travels with the
    // settings and draws over the card.
    PrivacyPanel* privacy = PrivacyUiBuilder::BuildPrivacyPanel(root->transform);
    PillButton("PrivacyButton", card->transform, {-215, -240}, {380, 130}, Pill::Blue, "Privacy", 48, "IconPrivacy")
        ->onClick.AddListener(privacy, &PrivacyPanel::Show);

    Button* done = PillButton("DoneButton", card->transform, {0, -440}, {420, 150}, Pill::Green, "Done", 58);
    done->onClick.AddListener(panel, &PausePanel::HidePanel);
    CloseButton(card->transform, {410, 640})->onClick.AddListener(panel, &PausePanel::HidePanel);

    // The report panel is a child of the canvas, not of the settings root, so it does not move
    // with the settings; built later, it lies over them.
    ProblemReportPanel* report = ProblemReportPanelBuilder::Build(canvas);
    report->coveredPanel = root;
    ProblemReportPanelBuilder::BuildLink(card->transform, {0, -590})
        ->onClick.AddListener(report, &ProblemReportPanel::Show);
    return panel;
}

Button* SettingsPanelBuilder::BuildSettingsButton(Transform& parent, Vector2 position, PausePanel* panel) {
    Button* button = RoundButton("SettingsButton", parent, position, 140, "SettingsGear", "Gear");
    // Without a panel the button is built with no action, and the caller adds the listener itself,
    // as Build does.
    if (panel) button->onClick.AddListener(panel, &PausePanel::ShowPanel);
    return button;
}

PausePanel* SettingsPanelBuilder::Build(Transform& gearParent, Vector2 gearPosition, Transform& panelCanvas) {
    // The gear is built before the panel so that the panel covers it when both share a canvas; its
    // listener has to wait until the panel exists.
    Button* gear = BuildSettingsButton(gearParent, gearPosition, nullptr);
    PausePanel* panel = BuildSettingsPanel(panelCanvas);
    gear->onClick.AddListener(panel, &PausePanel::ShowPanel);
    return panel;
}
