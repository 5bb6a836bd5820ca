/*
 * Builds the gear button and the settings panel it opens. The panel root carries a PausePanel
 * component, which receives pointers to the channel buttons and volume sliders made here. This
 * code wires only showing and hiding; the channel controls are returned without listeners or
 * starting values. Build order matters, because later siblings are drawn over earlier ones.
 */
#include "scenes/SettingsPanelBuilder.h"

#include "engine/platform/Files.h"
#include "engine/ui/Slider.h"
#include "scenes/ShellUi.h"
#include "shell/PausePanel.h"

using namespace ShellUi;

namespace {
// The channel icons are emoji glyphs, registered on demand by BuildSettingsPanel.
constexpr const char* kIcons = R"({"sprites": {
  "IconMusic": {"emoji": "🎵", "w": 96, "h": 96, "ppu": 100},
  "IconSound": {"emoji": "🔊", "w": 96, "h": 96, "ppu": 100},
  "IconVibration": {"emoji": "📳", "w": 96, "h": 96, "ppu": 100}
}})";

// A round icon button; child 1 is the slash shown while the channel is off.
Button* ChannelButton(const char* name, Transform& parent, Vector2 position, const char* icon) {
    GameObject* g = Node(name, parent, position, {130, 130});
    Picture(g, "ButtonRound");
    // The icon must be created before the slash, or the slash would no longer be child 1.
    Picture(Node("Icon", g->transform, {0, 6}, {80, 80}), icon)->raycastTarget = false;
    GameObject* off = Node("Off", g->transform, {0, 4}, {120, 16});
    Image* slash = Picture(off, "WhitePixel", kCoralDeep);
    // Picture applies its colour only when the sprite is missing, so the tint is set again for
    // when WhitePixel is found.
    slash->color = kCoralDeep;
    slash->raycastTarget = false;
    // Turns the flat 120 by 16 bar into a diagonal stroke across the button.
    off->transform.localEulerAngles.z = 45;
    // Starts hidden, which shows the channel as on.
    off->SetActive(false);
    return g->AddComponent<Button>();
}

Slider* VolumeSlider(const char* name, Transform& parent, Vector2 position) {
    GameObject* g = Node(name, parent, position, {520, 56});
    Picture(g, "ProgressBg", Color(0.85f, 0.75f, 0.62f, 1));
    Image* fill = Picture(Node("Fill", g->transform, {0, 0}, {520, 56}), "ProgressFill", kLeafDark);
    // Overrides a Sliced type chosen by Picture, so that the slider can show its value through the
    // fill amount.
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    GameObject* handle = Node("Handle", g->transform, {0, 0}, {92, 92});
    // Handle and fill let touches through to the background image on the slider's own object.
    Picture(handle, "ButtonRound")->raycastTarget = false;
    Slider* slider = g->AddComponent<Slider>();
    slider->fillImage = fill;
    slider->handleRect = &handle->transform;
    return slider;
}
}  // namespace

PausePanel* SettingsPanelBuilder::BuildSettingsPanel(Transform& canvas) {
    // Must run before the channel buttons look up their icons. IconMusic stands for all three, so
    // a second panel does not load them again.
    if (!Sprites::Has("IconMusic")) Sprites::LoadDocument(kIcons, Files::ContentPath(), "settings panel");
    // The canvas is 1920 high, so an offset of -1920 puts the panel just out of view.
    GameObject* root = Node("PausePanel", canvas, {0, -1920}, {1080, 1920});
    GameObject* dim = Node("Dim", root->transform, {0, 0}, {1080, 1920});
    Image* veil = Picture(dim, "WhitePixel", kInk);
    // The colour is set directly because a found sprite would be left untinted. Unlike the purely
    // decorative pictures, the veil keeps its raycast target, so it can take taps beside the card.
    veil->color = Color(kInk.r, kInk.g, kInk.b, 0.45f);
    GameObject* card = Node("Card", root->transform, {0, 0}, {900, 1060});
    Picture(card, "Panel", kCream);
    GameObject* ribbon = Node("Header", card->transform, {0, 500}, {560, 130});
    Picture(ribbon, "PanelHeader", kCoralDeep);
    Label(Node("Label", ribbon->transform, {0, 6}, {500, 100}), "Settings", "Comfortaa-Bold", 58, Color::white());

    auto* panel = root->AddComponent<PausePanel>();
    // Label and slider share x = 90 and a width of 520, so the left-aligned text starts at the
    // slider's left edge, -170.
    Label(Node("MusicLabel", card->transform, {90, 330}, {520, 60}), "Music", "Quicksand-Bold", 44, kCocoa)->alignment =
        TextAnchor::MiddleLeft;
    panel->musicButton = ChannelButton("MusicButton", card->transform, {-330, 250}, "IconMusic");
    panel->musicSlider = VolumeSlider("MusicSlider", card->transform, {90, 250});
    Label(Node("SoundLabel", card->transform, {90, 110}, {520, 60}), "Sound effects", "Quicksand-Bold", 44, kCocoa)
        ->alignment = TextAnchor::MiddleLeft;
    // The rows are 220 apart, with buttons at y = 250, 30 and -190.
    panel->soundButton = ChannelButton("SoundButton", card->transform, {-330, 30}, "IconSound");
    panel->soundSlider = VolumeSlider("SoundSlider", card->transform, {90, 30});
    panel->vibrationButton = ChannelButton("VibrationButton", card->transform, {-330, -190}, "IconVibration");
    // Vibration has no slider, so its label sits level with the button instead of 80 above it.
    Label(Node("VibrationLabel", card->transform, {90, -190}, {520, 60}), "Vibration", "Quicksand-Bold", 44, kCocoa)
        ->alignment = TextAnchor::MiddleLeft;

    Button* done = PillButton("DoneButton", card->transform, {0, -400}, {420, 150}, "ButtonGreen", "Done", kLeafDark, 58);
    done->onClick.AddListener(panel, &PausePanel::HidePanel);
    // Centred near the card's corner at (450, 530), so the button overlaps both edges.
    GameObject* close = Node("CloseButton", card->transform, {410, 500}, {110, 110});
    Picture(close, "CloseButton", kCoralDeep);
    close->AddComponent<Button>()->onClick.AddListener(panel, &PausePanel::HidePanel);
    return panel;
}

Button* SettingsPanelBuilder::BuildSettingsButton(Transform& parent, Vector2 position, PausePanel* panel) {
    GameObject* settings = Node("SettingsButton", parent, position, {140, 140});
    Picture(settings, "ButtonRound");
    Picture(Node("Gear", settings->transform, {0, 6}, {96, 96}), "SettingsGear")->raycastTarget = false;
    Button* button = settings->AddComponent<Button>();
    // With a null panel the button has no listener yet; the caller connects it once the panel
    // exists.
    if (panel) button->onClick.AddListener(panel, &PausePanel::ShowPanel);
    return button;
}

PausePanel* SettingsPanelBuilder::Build(Transform& gearParent, Vector2 gearPosition, Transform& panelCanvas) {
    // The gear is made first and connected last, so that on a shared canvas the panel is built
    // later and covers it.
    Button* gear = BuildSettingsButton(gearParent, gearPosition, nullptr);
    PausePanel* panel = BuildSettingsPanel(panelCanvas);
    gear->onClick.AddListener(panel, &PausePanel::ShowPanel);
    return panel;
}
