/*
 * Lays out two full-screen panels in code, one that asks for age group and consent and one that
 * changes the consent later, from the same helpers for switch rows, links and the notice. Each
 * builder adds its screen component first, so that buttons can be wired to it while they are made,
 * collects the controls it must drive in a Parts struct, and hands them over with Bind once they
 * all exist. What a tap does is decided in those components, apart from opening and closing the
 * notice, which small lambdas here take part in.
 */
#include "scenes/PrivacyUiBuilder.h"

#include "analytics/ConsentState.h"
#include "engine/ui/CanvasGroup.h"
#include "scenes/ui/UiKit.h"
#include "shell/ConsentSwitch.h"
#include "shell/PrivacyPanel.h"
#include "shell/PrivacyScreen.h"

using namespace UiKit;
using namespace Palette;

namespace {
// The track's slice of 46 a side leaves 88 by 4 in the middle to stretch, so one sprite serves
// both the 180 by 96 switch and the 290 by 146 frame around an age button.
constexpr const char* kIcons = R"({"sprites": {
  "IconPrivacy": {"emoji": "🔒", "w": 96, "h": 96, "ppu": 100},
  "IconChart": {"emoji": "📊", "w": 96, "h": 96, "ppu": 100},
  "IconAds": {"emoji": "📺", "w": 96, "h": 96, "ppu": 100},
  "SwitchTrack": {"svg": "art/switch_track.svg", "w": 180, "h": 96, "pivot": [0.5, 0.5], "ppu": 100,
                  "slice": [46, 46, 46, 46]},
  "SwitchKnob": {"svg": "art/switch_knob.svg", "w": 84, "h": 84, "pivot": [0.5, 0.5], "ppu": 100}
}})";

constexpr Vector2 kFullScreen{1080, 1920};

Text* Paragraph(const char* name, Transform& parent, Vector2 position, Vector2 size, const std::string& text,
                int fontSize, Color colour = kCocoa, const char* font = Font::Body) {
    return Label(UiNode(name, parent, position, size), text, fontSize, colour, font, 26);
}

// A thin line across the card, centred on x = 0 and 4 units high, to part one section from the
// next.
Image* Rule(Transform& parent, float y, float width) {
    return FlatRect(UiNode("Rule", parent, {0, y}, {width, 4}), kCaramel.WithAlpha(0.35f));
}

// A text that reads as a link and takes taps.
Button* LinkButton(const char* name, Transform& parent, Vector2 position, Vector2 size, const std::string& text,
                   int fontSize) {
    GameObject* g = UiNode(name, parent, position, size);
    // Fully transparent but set to catch taps, so the whole rectangle of the link answers and not
    // just its letters.
    FlatRect(g, Color(1, 1, 1, 0), Taps::Catch);
    Label(UiNode("Label", g->transform, {0, 4}, size), text, fontSize, kSkyDark, Font::Title);
    FlatRect(UiNode("Underline", g->transform, {0, -size.y / 2 + 14}, {size.x * 0.7f, 3}), kSkyDark.WithAlpha(0.6f));
    return g->AddComponent<Button>();
}

// One row: an icon, a title with a line under it, and the switch at the right.
ConsentSwitch* SwitchRow(const char* name, Transform& parent, float y, float width, const char* icon, const char* title,
                         const char* line) {
    GameObject* row = UiNode(name, parent, {0, y}, {width, 190});
    // Everything in the row is placed from its width, with x = 0 in the middle. With a width of
    // 940, left is -430, the icon spans -430 to -340 and the text starts at -320.
    const float left = -width / 2 + 40;
    Picture(UiNode("Icon", row->transform, {left + 45, 20}, {90, 90}), icon);
    const float textLeft = left + 110;
    // Takes off the icon's 110, the left margin of 40 and 230 for the switch side. For 940 that
    // leaves 560, so the text runs from -320 to 240, just where the switch begins (330 - 90).
    // Changing one of these numbers means changing the switch's x as well.
    const float textWidth = width - 110 - 40 - 230;
    Text* t = Label(UiNode("Title", row->transform, {textLeft + textWidth / 2, 50}, {textWidth, 64}), title, 46, kCocoa,
                    Font::Title, 30);
    t->alignment = TextAnchor::MiddleLeft;
    Text* d = Paragraph("Line", row->transform, {textLeft + textWidth / 2, -30}, {textWidth, 100}, line, 32, kInk,
                        Font::Fine);
    d->alignment = TextAnchor::UpperLeft;

    const float x = width / 2 - 40 - 100;
    GameObject* g = UiNode("Switch", row->transform, {x, 20}, {180, 96});
    // The track image, the button and the ConsentSwitch share one node, so a tap on the track
    // reaches the button. The state text hangs on the row instead, under the switch.
    ConsentSwitch::Parts parts;
    parts.track = Picture(g, "SwitchTrack", kStone, Taps::Catch);
    parts.button = g->AddComponent<Button>();
    // The knob starts at the left, matching the "Off" text: its edge is at -44 - 41 = -85, 5 units
    // inside the track's edge at -90.
    GameObject* knob = UiNode("Knob", g->transform, {-44, 0}, {82, 82});
    Picture(knob, "SwitchKnob", Color::white());
    parts.knob = knob;
    // Built after the knob, so the lock is drawn over it in the middle of the track.
    GameObject* lock = UiNode("Lock", g->transform, {0, 0}, {60, 60});
    Picture(lock, "IconPrivacy");
    parts.lock = lock;
    parts.state = Label(UiNode("State", row->transform, {x, -55}, {180, 50}), "Off", 32, kGreyDark, Font::Title);
    auto* sw = g->AddComponent<ConsentSwitch>();
    sw->Bind(parts);
    return sw;
}

// The privacy notice of the content in a card of its own, hidden until a link opens it.
GameObject* BuildNotice(Transform& canvas) {
    Modal modal = MakeModal("PrivacyNotice", canvas, {0, 0}, {980, 1680}, ConsentState::noticeTitle(), 0.6f);
    Text* text = Paragraph("Text", modal.card->transform, {0, 30}, {860, 1340}, ConsentState::noticeText(), 34, kInk);
    text->alignment = TextAnchor::UpperLeft;
    text->lineSpacing = 1.1f;
    // Both buttons share this closure. It holds the root through a Ref and tests it at the tap, so
    // closing does nothing once the root is gone.
    Ref<GameObject> root = modal.root;
    auto close = [root] {
        if (root) root->SetActive(false);
    };
    CloseButton(modal.card->transform, {450, 810})->onClick.AddListener(close);
    PillButton("CloseNoticeButton", modal.card->transform, {0, -720}, {420, 130}, Pill::Green, "Got it", 54)
        ->onClick.AddListener(close);
    // Closing only deactivates the notice, so the same object can be opened again and again
    // without being rebuilt.
    modal.root->SetActive(false);
    return modal.root;
}

// A small dialog over the Privacy panel: a ribbon, a text and two buttons.
struct Dialog {
    // The root comes back hidden and the two buttons without listeners: whoever makes the dialog
    // wires them and decides when to show it.
    GameObject* root;
    Button* left;
    Button* right;
};
// What one button of a dialog needs: the name of its node, the words on it and its colour.
struct DialogButton {
    const char* name;
    const char* text;
    Pill colour;
};
Dialog MakeDialog(const char* name, Transform& parent, const char* title, const char* text, DialogButton left,
                  DialogButton right) {
    Modal modal = MakeModal(name, parent, {0, 0}, {860, 680}, title, 0.5f);
    Paragraph("Text", modal.card->transform, {0, 70}, {760, 330}, text, 40);
    Dialog d{modal.root, nullptr, nullptr};
    // At -200 and 200 with a width of 360 the buttons end at -20 and 20, which leaves a gap of 40
    // between them.
    d.left = PillButton(left.name, modal.card->transform, {-200, -230}, {360, 130}, left.colour, left.text, 46);
    d.right = PillButton(right.name, modal.card->transform, {200, -230}, {360, 130}, right.colour, right.text, 46);
    modal.root->SetActive(false);
    return d;
}
}  // namespace

// The root is left active, so this screen is up as soon as it is built. Bind comes after every
// control has been put into the parts, and before the notice, which the screen component is not
// given.
PrivacyScreen* PrivacyUiBuilder::BuildPrivacyScreen(Transform& canvas) {
    LoadSprites(kIcons, "IconPrivacy", "privacy screen");
    GameObject* root = UiNode("PrivacyScreen", canvas, {0, 0}, kFullScreen);
    Dim(UiNode("Dim", root->transform, {0, 0}, kFullScreen), 0.55f);
    GameObject* card = Card("Card", root->transform, {0, 0}, {980, 1680});
    Transform& c = card->transform;
    Ribbon(c, {0, 830}, "Your privacy");
    auto* screen = root->AddComponent<PrivacyScreen>();
    PrivacyScreen::Parts parts;

    Paragraph("Intro", c, {0, 655}, {860, 150},
              "Tile Café plays the same whatever you choose. Nothing is collected until you allow it.", 38);
    Label(UiNode("AgeQuestion", c, {0, 530}, {860, 70}), "How old are you?", 50, kCocoa);
    const char* bands[] = {"Under 13", "13–15", "16 or over"};
    const char* names[] = {"AgeUnder13", "Age13To15", "Age16OrOver"};
    // The index is the age band, youngest first, and ageMarks[i] and ageButtons[i] belong
    // together; the order of bands, names and parts must stay the same. The marks stand at x =
    // -300, 0 and 300, each 290 wide, so 10 units remain between them.
    for (int i = 0; i < 3; ++i) {
        const float x = (i - 1) * 300.f;
        GameObject* mark = UiNode(names[i], c, {x, 420}, {290, 146});
        // The gold frame is built before the button and is larger (290 by 146 against 264 by 122),
        // so it shows as a rim of 13 at the sides and 12 above and below.
        GameObject* chosen = UiNode("Chosen", mark->transform, {0, 0}, {290, 146});
        Picture(chosen, "SwitchTrack", kGold)->color = kGold;
        parts.ageMarks[i] = chosen;
        parts.ageButtons[i] = PillButton("Button", mark->transform, {0, 0}, {264, 122}, Pill::Blue, bands[i], 42);
    }
    Rule(c, 315, 860);
    parts.analytics = SwitchRow("AnalyticsRow", c, 195, 940, "IconChart", "Analytics",
                                "Anonymous play statistics that help us fix and improve the game.");
    parts.ads = SwitchRow("AdsRow", c, -25, 940, "IconAds", "Personalised ads",
                          "Ads chosen from your interests. Off, you still see ads, just not personalised.");
    Rule(c, -150, 860);
    parts.hint = Paragraph("Hint", c, {0, -225}, {860, 100}, "", 34, kCaramel, Font::Body);

    GameObject* answers = UiNode("Answers", c, {0, -420}, {900, 330});
    // A group around the three answers lets the screen treat them as one, whatever their number.
    parts.answers = answers->AddComponent<CanvasGroup>();
    PillButton("OnlyNecessaryButton", answers->transform, {-222, 40}, {420, 140}, Pill::Blue, "Only necessary", 46)
        ->onClick.AddListener(screen, &PrivacyScreen::OnlyNecessary);
    PillButton("AllowAllButton", answers->transform, {222, 40}, {420, 140}, Pill::Blue, "Allow all", 46)
        ->onClick.AddListener(screen, &PrivacyScreen::AllowAll);
    LinkButton("SaveChoicesButton", answers->transform, {0, -105}, {520, 80}, "Save my choices", 40)
        ->onClick.AddListener(screen, &PrivacyScreen::SaveChoices);
    // Continue stands at y = -380, the same height as the two answer buttons (-420 + 40). Only one
    // of the two sets fits there at a time, so the screen gets both in its parts.
    Button* cont = PillButton("ContinueButton", c, {0, -380}, {520, 140}, Pill::Green, "Continue", 54);
    // Continue runs the same handler as "Only necessary", so going on this way never allows more
    // than that button does.
    cont->onClick.AddListener(screen, &PrivacyScreen::OnlyNecessary);
    parts.continueButton = &cont->gameObject;

    Rule(c, -620, 860);
    Button* link = LinkButton("NoticeLink", c, {0, -685}, {620, 80}, "Read the privacy notice", 40);
    Paragraph("FinePrint", c, {0, -770}, {860, 70}, "Your age group stays on this device.", 30, kInk.WithAlpha(0.7f),
              Font::Fine);
    screen->Bind(parts);

    // Built on the canvas after the screen's root, so the notice lies over the whole screen. The
    // link is wired only now because the notice did not exist when the link was made.
    Ref<GameObject> notice = BuildNotice(canvas);
    link->onClick.AddListener([notice] {
        if (notice) notice->SetActive(true);
    });
    return screen;
}

// Notice and dialogs are children of the panel's root, built after the card: they lie over it and
// disappear with the panel. The panel component gets their roots and opens them itself.
PrivacyPanel* PrivacyUiBuilder::BuildPrivacyPanel(Transform& settingsRoot) {
    LoadSprites(kIcons, "IconPrivacy", "privacy panel");
    GameObject* root = UiNode("PrivacyPanel", settingsRoot, {0, 0}, kFullScreen);
    Dim(UiNode("Dim", root->transform, {0, 0}, kFullScreen), 0.3f);
    GameObject* card = Card("Card", root->transform, {0, 0}, {900, 1360});
    Transform& c = card->transform;
    Ribbon(c, {0, 660}, "Privacy");
    auto* panel = root->AddComponent<PrivacyPanel>();
    PrivacyPanel::Parts parts;
    CloseButton(c, {410, 640})->onClick.AddListener(panel, &PrivacyPanel::Hide);

    Paragraph("Intro", c, {0, 520}, {780, 120},
              "Choose what Tile Café may collect. The game plays the same either way.", 38);
    parts.analytics = SwitchRow("AnalyticsRow", c, 345, 860, "IconChart", "Analytics",
                                "Anonymous play statistics that help us improve the game.");
    parts.ads = SwitchRow("AdsRow", c, 125, 860, "IconAds", "Personalised ads",
                          "Ads chosen from your interests; off, ads are not personalised.");
    parts.lockReason = Paragraph("LockReason", c, {0, -25}, {780, 90}, "", 32, kCaramel);
    Rule(c, -95, 780);
    PillButton("NoticeButton", c, {0, -200}, {560, 130}, Pill::Blue, "Privacy notice", 48)
        ->onClick.AddListener(panel, &PrivacyPanel::ShowNotice);
    PillButton("DeleteButton", c, {0, -360}, {560, 130}, Pill::Orange, "Delete my data", 48)
        ->onClick.AddListener(panel, &PrivacyPanel::AskDelete);
    Paragraph("DeleteLine", c, {0, -520}, {780, 140},
              "Empties what waits to be sent, asks our server to erase what it holds for this device and starts a "
              "new anonymous id.",
              30, kInk.WithAlpha(0.75f), Font::Fine);

    parts.notice = BuildNotice(root->transform);
    // The three dialogs follow the steps of a deletion: confirm it, offer to reset the progress,
    // report the reset. Cancel, "Keep it" and OK all lead to CloseDialogs; only Delete and Reset
    // go to handlers of their own.
    Dialog confirm = MakeDialog("ConfirmDelete", root->transform, "Delete my data?",
                                "Your analytics data on this device goes now, and our server is asked to delete "
                                "the rest. Your game progress stays.",
                                {"CancelButton", "Cancel", Pill::Grey}, {"DeleteButton", "Delete", Pill::Orange});
    confirm.left->onClick.AddListener(panel, &PrivacyPanel::CloseDialogs);
    confirm.right->onClick.AddListener(panel, &PrivacyPanel::ConfirmDelete);
    parts.confirmDelete = confirm.root;
    Dialog offer = MakeDialog("OfferReset", root->transform, "Data deleted",
                              "Done: a request to erase your data is on its way. Reset your game progress too? "
                              "That cannot be undone.",
                              {"KeepButton", "Keep it", Pill::Green}, {"ResetButton", "Reset", Pill::Orange});
    offer.left->onClick.AddListener(panel, &PrivacyPanel::CloseDialogs);
    offer.right->onClick.AddListener(panel, &PrivacyPanel::ResetProgress);
    parts.offerReset = offer.root;
    Dialog done = MakeDialog("ResetDone", root->transform, "Progress cleared",
                             "Your progress has been cleared.\nRestart to begin anew.", {"Unused", "", Pill::Grey},
                             {"OkButton", "OK", Pill::Green});
    // MakeDialog always makes two buttons, so a dialog with one answer hides the left and moves
    // the right from x = 200 to the middle.
    done.left->gameObject.SetActive(false);
    done.right->transform.localPosition.x = 0;
    done.right->onClick.AddListener(panel, &PrivacyPanel::CloseDialogs);
    parts.resetDone = done.root;

    panel->Bind(parts);
    // Hidden last, once everything is bound. The notice and the dialogs were already hidden one by
    // one, so activating the root brings up the card alone.
    root->SetActive(false);
    return panel;
}
