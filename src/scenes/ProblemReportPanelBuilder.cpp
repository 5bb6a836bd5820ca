/*
 * Builds a problem form as one card with two faces, the form itself and a thank-you page, and a
 * separate link meant to lead to it. Build writes straight into the public fields of the
 * ProblemReportPanel it adds to the root, and wires topic, send, done and close buttons to that
 * panel, which handles what follows. BuildLink returns its button without a listener, so the
 * caller has to connect the two.
 */
#include "scenes/ProblemReportPanelBuilder.h"

#include "engine/render/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "scenes/ui/UiKit.h"
#include "shell/ProblemReportPanel.h"

using namespace UiKit;
using namespace Palette;

namespace {
// Both builders load this table themselves, so neither depends on the other having run first.
constexpr const char* kIcons = R"({"sprites": {
  "IconReport": {"emoji": "💬", "w": 96, "h": 96, "ppu": 100},
  "IconThanks": {"emoji": "💌", "w": 192, "h": 192, "ppu": 100}
}})";

constexpr const char* kTopics[] = {"Something broke", "Looks wrong", "Too slow", "Lost progress", "Something else"};
// One place for each topic, by index. The loop counts kTopics, so a sixth topic needs a sixth
// place here or the read runs past the end. Columns 420 apart and rows 140 apart leave 20 between
// chips of 400 by 120.
constexpr Vector2 kChipAt[] = {{-210, 370}, {210, 370}, {-210, 230}, {210, 230}, {0, 90}};
constexpr Vector2 kChipSize{400, 120};

Text* Line(const char* name, Transform& parent, Vector2 position, Vector2 size, const std::string& text, int fontSize,
           const char* font, Color colour) {
    return Label(UiNode(name, parent, position, size), text, fontSize, colour, font);
}
}  // namespace

ProblemReportPanel* ProblemReportPanelBuilder::Build(Transform& canvas) {
    LoadSprites(kIcons, "IconReport", "problem report");
    // The root stays active and is out of sight only by its position, its own height of 1920 below
    // the middle.
    GameObject* root = UiNode("ProblemReport", canvas, {0, -1920}, {1080, 1920});
    Dim(UiNode("Dim", root->transform, {0, 0}, {1080, 1920}), 0.35f);
    GameObject* card = Card("Card", root->transform, {0, 0}, {940, 1380});
    Ribbon(card->transform, {0, 680}, "Report a problem");
    auto* panel = root->AddComponent<ProblemReportPanel>();

    GameObject* form = UiNode("Form", card->transform, {0, 0}, {940, 1380});
    panel->form = form;
    Line("Prompt", form->transform, {0, 510}, {820, 80}, "What went wrong?", 54, Font::Title, kCocoa);
    // The two looks of a topic chip, grey at rest and blue when picked. The resting pair matches
    // the Pill::Grey the chips are built with.
    panel->chipSprite = Sprites::Get("ButtonGrey");
    panel->pickedChipSprite = Sprites::Get("ButtonBlue");
    panel->chipLip = kGreyDark;
    panel->pickedChipLip = kSkyDark;
    for (size_t i = 0; i < std::size(kTopics); ++i) {
        Button* chip = PillButton("Topic", form->transform, kChipAt[i], kChipSize, Pill::Grey, kTopics[i], 42);
        // Each listener captures its own copy of the index. The topics and their buttons are added
        // in step, so one index finds both the text and the chip.
        const int index = static_cast<int>(i);
        chip->onClick.AddListener([panel, index] { panel->Pick(index); }, nullptr, panel);
        panel->topics.emplace_back(kTopics[i]);
        panel->topicButtons.emplace_back(chip);
    }

    // The text box: a white inset on the card, the words at its top left.
    GameObject* box = UiNode("Details", form->transform, {0, -170}, {820, 300});
    Picture(box, "Panel", kCream, Taps::Catch)->color = Color::white();
    // The field sits on the same node as the picture that catches taps, so the whole box can be
    // tapped to write. Typed text and placeholder share one rectangle, 40 in from the sides and 30
    // from top and bottom, so the words start where the hint stood.
    auto* field = box->AddComponent<TextField>();
    field->characterLimit = 280;
    Text* typed = Line("Text", box->transform, {0, 0}, {740, 240}, "", 40, Font::Body, kCocoa);
    typed->alignment = TextAnchor::UpperLeft;
    Text* hint = Line("Placeholder", box->transform, {0, 0}, {740, 240}, "Tell us more (optional)", 40, Font::Fine,
                      Color(kCocoa.r, kCocoa.g, kCocoa.b, 0.45f));
    hint->alignment = TextAnchor::UpperLeft;
    field->textComponent = typed;
    field->placeholder = hint;
    panel->details = field;

    Line("Note", form->transform, {0, -385}, {820, 90},
         "A picture of the screen and the last minutes of play go with your report.", 32, Font::Fine, kCaramel);
    panel->sendButton = PillButton("SendButton", form->transform, {0, -540}, {460, 150}, Pill::Green, "Send", 58);
    panel->sendButton->onClick.AddListener(panel, &ProblemReportPanel::Send);

    GameObject* thanks = UiNode("Thanks", card->transform, {0, 0}, {940, 1380});
    panel->thanks = thanks;
    Picture(UiNode("Icon", thanks->transform, {0, 400}, {220, 220}), "IconThanks");
    Line("Title", thanks->transform, {0, 200}, {820, 100}, "Thank you!", 68, Font::Title, kCocoa);
    // Note and path start empty because their words depend on the report; the panel keeps both to
    // fill them in.
    panel->sentNote = Line("Note", thanks->transform, {0, 30}, {800, 180}, "", 42, Font::Body, kCocoa);
    panel->savedPath = Line("Path", thanks->transform, {0, -170}, {820, 170}, "", 30, Font::Fine, kCaramel);
    Button* done = PillButton("DoneButton", thanks->transform, {0, -540}, {460, 150}, Pill::Green, "Done", 58);
    done->onClick.AddListener(panel, &ProblemReportPanel::Hide);
    thanks->SetActive(false);

    // On the card and built after both faces, so it lies over them and works on either one.
    CloseButton(card->transform, {430, 650})->onClick.AddListener(panel, &ProblemReportPanel::Hide);
    return panel;
}

Button* ProblemReportPanelBuilder::BuildLink(Transform& card, Vector2 position) {
    LoadSprites(kIcons, "IconReport", "problem report");
    GameObject* link = UiNode("ReportButton", card, position, {520, 84});
    // Clear, but it takes the tap: the link reads as text.
    FlatRect(link, Color(1, 1, 1, 0), Taps::Catch);
    Picture(UiNode("Icon", link->transform, {-190, 0}, {60, 60}), "IconReport");
    // The label starts at 70 - 210 = -140, 20 to the right of the icon's edge at -190 + 30 = -160.
    Text* label = Line("Label", link->transform, {70, 0}, {420, 70}, "Report a problem", 40, Font::Body, kCaramel);
    label->alignment = TextAnchor::MiddleLeft;
    return link->AddComponent<Button>();
}
