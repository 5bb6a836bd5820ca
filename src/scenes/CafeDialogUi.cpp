#include "scenes/CafeDialogUi.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/Content.h"
#include "engine/content/JsonNumber.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/ui/UiKit.h"
#include "townsfolk/DialogPlayer.h"
#include "townsfolk/DialogXml.h"

using namespace UiKit;
using namespace Palette;

namespace {
// Above the cafe's own interface (10) and below its overlays (20): the bubble, then the controls.
constexpr int kBubbleCanvasOrder = 15;
constexpr int kDialogCanvasOrder = 16;
constexpr int kAnswerButtons = 3;

// The speech bubble: 640x300 with the nine-slice's content insets 40, 26, 40, 96 (left, top, right,
// bottom). Its tail tip sits at (70, 290) from the top-left, so a bubble centred 250 px right of and
// 280 px above the speaker's centre points the tail at their head.
constexpr Vector2 kBubbleSize{640, 300};
constexpr Vector3 kBubbleOffset{180, 300, 0};

CanvasGroup* FadeGroup(GameObject* g, bool shown) {
    CanvasGroup* group = g->GetComponent<CanvasGroup>();
    if (!group) group = g->AddComponent<CanvasGroup>();
    group->alpha = shown ? 1.f : 0.f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
    return group;
}

// The evening visitors of the cafe's content; none when the list is missing (the day still ends).
std::vector<SpecialEvents> LoadSpecialEvents() {
    std::vector<SpecialEvents> out;
    const nlohmann::json* list = Content::LoadJson("Clients/SpecialEvents");
    if (!list || !list->is_array()) {
        Log::Error("Clients/SpecialEvents is missing or not a list: no evening visitors");
        return out;
    }
    for (const auto& e : *list) {
        if (!e.is_object()) continue;
        SpecialEvents ev;
        ev.dayInvoke = JsonNumber::Int(e, "dayInvoke", 0);
        ev.visitor = e.value("visitor", "");
        ev.textAsset = e.value("textAsset", "");
        ev.sceneId = JsonNumber::Int(e, "sceneId", 0);
        out.push_back(ev);
    }
    return out;
}

DialogPlayer::AnswerParts AnswerButton(Transform& panel, float y) {
    GameObject* b = UiNode("Answer", panel, {0, y}, {800, 132});
    Picture(b, "ButtonGreen", kLeaf, Taps::Catch)->color = kLeaf;
    Button* button = b->AddComponent<Button>();
    Text* label = Outline(Label(UiNode("Label", b->transform, {24, 8}, {640, 96}), "", 44, Color::white()), kLeafDark);
    label->minFontSize = 30;
    GameObject* marker = UiNode("Marker", b->transform, {-330, 8}, {72, 72});
    Picture(marker, "DialogQuestMarker");
    marker->SetActive(false);
    b->SetActive(false);
    return {button, label, marker};
}
}  // namespace

DialogPlayer* BuildDialogUi(Transform& canvas, Transform& clientSpot) {
    if (!Sprites::Has("DialogQuestMarker")) Log::Warning("dialog sprites (content/sprites/dialog.json) are missing");

    // The two places the speaker can stand: at the client spot, and big in front of the counter.
    GameObject* normal = GameObject::Create("DialogNormalPosition");
    normal->transform.SetPosition(clientSpot.position());
    GameObject* bigBottom = GameObject::Create("DialogBottomBigPosition");
    bigBottom->transform.SetPosition({0, -2.4f, 0});

    // The speaker is the client spot's own picture, so the townsperson who talks is the one who orders.
    SpriteRenderer* picture = nullptr;
    for (auto& child : clientSpot.children())
        if (auto* sr = child->GetComponent<SpriteRenderer>()) {
            picture = sr;
            break;
        }

    Transform& bubbleCanvas = MakeCanvas("DialogBubbleCanvas", kBubbleCanvasOrder);
    GameObject* anchor = UiNode("BubbleAnchor", bubbleCanvas, {0, 0}, {10, 10});
    GameObject* bubble = UiNode("SpeechBubble", anchor->transform, {0, 0}, kBubbleSize);
    Picture(bubble, "SpeechBubble", Color::white());
    // Text inside the content insets (40 left, 26 top, 40 right, 96 bottom).
    // The right side keeps room for the tap hint.
    GameObject* textObject = UiNode("Text", bubble->transform, {0, (96 - 26) / 2.f},
                                    {kBubbleSize.x - 80, kBubbleSize.y - 122});
    Text* text = Label(textObject, "", 40, kCocoa, Font::Body);
    text->alignment = TextAnchor::MiddleLeft;
    text->lineSpacing = 1.1f;
    text->minFontSize = 30;
    bubble->SetActive(false);

    auto* presenter = clientSpot.gameObject.AddComponent<DialogXml>();
    presenter->characterImage = picture;
    presenter->bubble = bubble;
    presenter->textBox = text;
    presenter->normalPosition = normal;
    presenter->bottomBigPosition = bigBottom;
    presenter->bubbleAnchor = anchor;
    presenter->bubbleOffset = kBubbleOffset;

    Transform& ui = MakeCanvas("DialogCanvas", kDialogCanvasOrder);

    // The whole screen is the tap-on button, so a tap anywhere steps on.
    GameObject* tapOn = UiNode("TapOnButton", ui, {0, 0}, {1080, 1920});
    Picture(tapOn, "WhitePixel", Color::white().WithAlpha(0), Taps::Catch)->color = Color::white().WithAlpha(0);
    Button* tapButton = tapOn->AddComponent<Button>();
    FadeGroup(tapOn, false);
    // A small reminder that fades with the button: hidden while answers wait.
    GameObject* hint = UiNode("TapHint", ui, {0, 0}, {10, 10});
    hint->transform.SetParent(&tapOn->transform, false);
    hint->transform.localPosition = {0, -560, 0};
    hint->transform.size = {380, 84};
    Picture(hint, "Panel", kCream)->color = kCream;
    Label(UiNode("Label", hint->transform, {28, 2}, {300, 60}), "tap to go on", 34, kCocoa, Font::Body);
    GameObject* finger = UiNode("Finger", hint->transform, {-150, 4}, {64, 64});
    Picture(finger, "DialogTapHint");
    Tween::LocalMove(finger->transform, {-150, -6, 0}, 0.6f).Breathe();
    tapOn->SetActive(false);

    // The answers sit over a soft shade of the kitchen (below the speaker), not in play while they wait.
    GameObject* answers = UiNode("AnswerPanel", ui, {0, -615}, {1080, 690});
    Dim(answers, 0.28f);
    CanvasGroup* answerGroup = FadeGroup(answers, false);
    DialogPlayer::Parts parts;
    GameObject* description = UiNode("QuestDescription", answers->transform, {0, 235}, {880, 120});
    Picture(description, "Panel", kCream, Taps::Catch)->color = kCream;
    parts.questDescriptionText = Label(UiNode("Text", description->transform, {0, 6}, {820, 90}), "", 36, kCocoa,
                                       Font::Body);
    description->SetActive(false);
    parts.questDescription = description;

    auto* player = ui.gameObject.AddComponent<DialogPlayer>();
    for (int i = 0; i < kAnswerButtons; ++i)
        parts.answers.push_back(AnswerButton(answers->transform, 95.f - 150.f * static_cast<float>(i)));
    answers->SetActive(false);

    GameObject* top = UiNode("AnswerPanelTop", ui, {0, 700}, {900, 300});
    CanvasGroup* topGroup = FadeGroup(top, false);

    parts.switchButton = tapButton;
    parts.choisePanel = answerGroup;
    parts.choisePanelTop = topGroup;
    parts.dialog = presenter;
    parts.ingameCafePanel = FadeGroup(&canvas.gameObject, true);
    player->Bind(parts);
    player->specialEvents = LoadSpecialEvents();
    tapButton->onClick.AddListener([player] { player->NextPhrase(false); }, nullptr, player);
    return player;
}
