/*
 * Feeds the nodes of a script scene to the inherited typewriter and moves the speaker between two
 * places on screen. SetPhrases comes first: it stores the script and scene number that
 * CurrentScene and TextFor look up. A move goes through MoveTo, which hides picture and bubble,
 * changes the rest position, scale and sorting while they are out of sight, and then shows the
 * picture again. Update places the bubble's holder from that same rest position, so the bubble
 * follows the move.
 */
#include "townsfolk/DialogXml.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiInspect.h"

namespace {
constexpr float kBigScale = 1.25f;
// Shared by the picture and the bubble's canvas in the big form.
constexpr int kAboveInterfaceOrder = 22;
}  // namespace

void DialogXml::Awake() {
    DialogPresenter::Awake();
    // Remembered here because TransformToMahjong overwrites both orders and TransformToCafe needs
    // the originals to go back.
    if (characterImage) defClientLayer = characterImage->sortingOrder;
    if (Canvas* canvas = BubbleCanvas()) defBubbleLayer = canvas->sortingOrder;
}

void DialogXml::Update() {
    Camera* camera = Camera::main();
    if (!bubbleAnchor || !camera) return;
    // The bubble follows where the speaker stands, not the spot the presenter sits on.
    Vector3 screen = camera->WorldToScreenPoint(SpeakerPlace());
    Transform* holder = bubbleAnchor->transform.parent();
    Vector3 origin = holder ? holder->position() : Vector3{};
    // With the speaker at screen point (400, 300), a holder at (320, 180) and an offset of (0,
    // 50), the anchor's local position becomes (80, 170).
    bubbleAnchor->transform.localPosition = Vector3{screen.x - origin.x, screen.y - origin.y, 0} + bubbleOffset;
}

// Uses the rest position and not the picture's current one, so the bubble stays put while the
// picture slides in or out. Without a parented picture the presenter's own position serves.
Vector3 DialogXml::SpeakerPlace() const {
    const Transform* parent = characterImage ? characterImage->transform.parent() : nullptr;
    return parent ? parent->TransformPoint(imageRestPosition_) : transform.position();
}

Canvas* DialogXml::BubbleCanvas() const { return bubble ? bubble->GetComponentInParent<Canvas>() : nullptr; }

bool DialogXml::SetPhrases(const std::string& characterName, int dialogNumber) {
    // Every dialog starts with the speaker at the client spot, whatever place the last one ended in.
    if (bigForm_) TransformToCafe();
    // Converts the world position of the spot into the picture's parent space, where the rest
    // position is kept. The picture itself moves there at the next show.
    if (normalPosition && characterImage && characterImage->transform.parent())
        imageRestPosition_ = characterImage->transform.parent()->InverseTransformPoint(
            normalPosition->transform.position());
    dialogueText = Dialogue_Settings::Load_text(characterName);
    // Has to be set before the check below, since CurrentScene looks the scene up by this number.
    clientDialogNumber = dialogNumber;
    if (!dialogueText) return false;
    if (!CurrentScene()) {
        Log::Error("Dialog script \"" + characterName + "\" has no scene " + std::to_string(dialogNumber) +
                   " (it has " + std::to_string(dialogueText->scenes.size()) + ")");
        return false;
    }
    return true;
}

const DialogScene* DialogXml::CurrentScene() const {
    return dialogueText ? dialogueText->Scene(clientDialogNumber) : nullptr;
}

const std::string* DialogXml::TextFor(int id) const {
    const DialogScene* scene = CurrentScene();
    // A negative id must be turned away before the cast to size_t below, which would make it a
    // huge index.
    if (!scene || id < 0 || id >= static_cast<int>(scene->nodes.size())) return nullptr;
    const auto& text = scene->nodes[static_cast<size_t>(id)].text;
    // Points into the loaded script, so it holds only until SetPhrases loads another one.
    return text ? &*text : nullptr;
}

Routine DialogXml::ShowBubbleRoutine() {
    animating = true;
    co_await BubblePop(bubbleScale, 0.3f, 0.3f, 0.5f);
    co_await Wait::Seconds(0.3f);
    // Sets the exact size after the 0.3 second growth, whatever the tween's last step left.
    if (bubble) bubble->transform.localScale = bubbleScale;
    animating = false;
}

// An unknown type is ignored and the speaker stays where it is.
void DialogXml::Transformate(const std::string& type) {
    if (type == "normal") {
        StartRoutine(RemoveClientCafeFunc());
    } else if (type == "bigBottom") {
        StartRoutine(RemoveClientMahjongFunc());
    }
}

Routine DialogXml::RemoveClientCafeFunc() { return MoveTo(normalPosition.get(), false); }
Routine DialogXml::RemoveClientMahjongFunc() { return MoveTo(bottomBigPosition.get(), true); }

Routine DialogXml::MoveTo(GameObject* target, bool big) {
    // Held as a Ref across the wait, so the target can be tested again before its position is
    // read.
    Ref<GameObject> place = target;
    HideCharacter();
    HideBubble();
    // Outlasts both hides: the bubble needs 0.1 + 0.5 = 0.6 seconds. Changing the rest values
    // sooner would let the end of the hide apply them early.
    co_await Wait::Seconds(0.65f);
    // Only the speaker moves: the presenter sits on the client spot, which carries the order bubble,
    // the mood bar and the serving places.
    if (place && characterImage && characterImage->transform.parent()) {
        imageRestPosition_ = characterImage->transform.parent()->InverseTransformPoint(place->transform.position());
        characterImage->transform.localPosition = imageRestPosition_;
    }
    if (big) {
        // The form must be set before ShowCharacter, which grows the picture to the rest scale
        // chosen here.
        TransformToMahjong();
    } else {
        TransformToCafe();
    }
    ShowCharacter();
}

// Both forms only change the look when it is not already that form, so a scene that says
// "normal" twice does not shrink the speaker.
void DialogXml::TransformToMahjong() {
    if (characterImage) {
        characterImage->sortingLayerName = "UI";
        characterImage->sortingOrder = kAboveInterfaceOrder;
    }
    if (Canvas* canvas = BubbleCanvas()) canvas->sortingOrder = kAboveInterfaceOrder;
    // Assigned, not multiplied: a second call leaves the scale at 1.25 instead of raising it to
    // 1.5625.
    imageRestScale_ = {kBigScale, kBigScale, 1};
    if (characterImage) characterImage->transform.localScale = imageRestScale_;
    bigForm_ = true;
}

void DialogXml::TransformToCafe() {
    if (characterImage) {
        characterImage->sortingLayerName = "Default";
        characterImage->sortingOrder = defClientLayer;
    }
    if (Canvas* canvas = BubbleCanvas()) canvas->sortingOrder = defBubbleLayer;
    imageRestScale_ = {1, 1, 1};
    if (characterImage) characterImage->transform.localScale = imageRestScale_;
    bigForm_ = false;
}

void DialogXml::Inspect(nlohmann::json& out) const {
    InspectShared(out);
    out["normalPosition"] = UiInspect::PathOf(normalPosition.get());
    out["bottomBigPosition"] = UiInspect::PathOf(bottomBigPosition.get());
    out["dialogueText"] = dialogueText ? nlohmann::json({{"scenes", dialogueText->scenes.size()}})
                                       : nlohmann::json(nullptr);
    out["clientDialogNumber"] = clientDialogNumber;
    out["defClientLayer"] = defClientLayer;
    out["defBubbleLayer"] = defBubbleLayer;
}
