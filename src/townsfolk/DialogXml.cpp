/*
 * Picks one scene of a script, feeds its node texts to the inherited typewriter and moves the
 * speaker between two places on screen. SetPhrases must succeed before anything is typed, because
 * TextFor reads from the scene it selected. A move hides the speaker, changes parent and look
 * while nothing is visible, and shows the speaker again. Meanwhile Update keeps the bubble's
 * holder at the speaker's screen position.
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
constexpr int kAboveInterfaceOrder = 22;
}  // namespace

void DialogXml::Awake() {
    DialogPresenter::Awake();
    // These orders are what TransformToCafe puts back, so they must be read before the first
    // TransformToMahjong overwrites them.
    if (characterImage) defClientLayer = characterImage->sortingOrder;
    if (Canvas* canvas = BubbleCanvas()) defBubbleLayer = canvas->sortingOrder;
}

void DialogXml::Update() {
    Camera* camera = Camera::main();
    if (!bubbleAnchor || !camera) return;
    Vector3 screen = camera->WorldToScreenPoint(transform.position());
    Transform* holder = bubbleAnchor->transform.parent();
    Vector3 origin = holder ? holder->position() : Vector3{};
    // Subtracting the parent's position turns the screen point into a local one: a speaker at x
    // 1200 under a parent at x 960 gives 240, plus the offset.
    bubbleAnchor->transform.localPosition = Vector3{screen.x - origin.x, screen.y - origin.y, 0} + bubbleOffset;
}

Canvas* DialogXml::BubbleCanvas() const {
    return bubble ? bubble->GetComponentInParent<Canvas>() : nullptr;
}

bool DialogXml::SetPhrases(const std::string& characterName, int dialogNumber) {
    // The old script is replaced before any check, so after a failure CurrentScene returns null
    // rather than the previous scene. Scene numbers start at 0: a script with three scenes accepts
    // 0 to 2.
    dialogueText = Dialogue_Settings::Load_text(characterName);
    clientDialogNumber = dialogNumber;
    if (!dialogueText) return false;
    if (!CurrentScene()) {
        Log::Error("Dialog script \"" + characterName + "\" has no scene " + std::to_string(dialogNumber) + " (it has " +
                   std::to_string(dialogueText->scenes.size()) + ")");
        return false;
    }
    return true;
}

// The pointer leads into dialogueText, so it must not be kept across another SetPhrases.
const DialogScene* DialogXml::CurrentScene() const {
    return dialogueText ? dialogueText->Scene(clientDialogNumber) : nullptr;
}

const std::string* DialogXml::TextFor(int id) const {
    const DialogScene* scene = CurrentScene();
    if (!scene || id < 0 || id >= static_cast<int>(scene->nodes.size())) return nullptr;
    const auto& text = scene->nodes[static_cast<size_t>(id)].text;
    // A node without a text element gives null, which Type logs as an error. An empty text is a
    // valid entry, and the typewriter hides the bubble for it.
    return text ? &*text : nullptr;
}

Routine DialogXml::ShowBubbleRoutine() {
    animating = true;
    co_await BubblePop(bubbleScale, 0.3f, 0.3f, 0.5f);
    co_await Wait::Seconds(0.3f);
    // Sets the exact final size, however far the tween got.
    if (bubble) bubble->transform.localScale = bubbleScale;
    animating = false;
}

// Any other value, including an empty one, leaves the speaker in place.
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
    // Held as a Ref so that the check after the wait notices a place that has gone.
    Ref<GameObject> place = target;
    HideCharacter();
    HideBubble();
    // Outlasts both hides: the picture needs 0.5 s and a fixed step, the bubble 0.1 + 0.5 = 0.6 s.
    // With a shorter wait, their last steps could switch off what ShowCharacter has just switched
    // on.
    co_await Wait::Seconds(0.65f);
    if (place) {
        transform.SetParent(nullptr, true);
        transform.SetParent(&place->transform, true);
        transform.localPosition = {};
    }
    if (big) {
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
    if (!bigForm_) transform.localScale = transform.localScale * kBigScale;
    bigForm_ = true;
}

// Multiplying by 1 / 1.25 = 0.8 undoes the growth exactly once per big form. Only the sorting
// orders are remembered; the layer is set to "Default" by name.
void DialogXml::TransformToCafe() {
    if (characterImage) {
        characterImage->sortingLayerName = "Default";
        characterImage->sortingOrder = defClientLayer;
    }
    if (Canvas* canvas = BubbleCanvas()) canvas->sortingOrder = defBubbleLayer;
    if (bigForm_) transform.localScale = transform.localScale * (1 / kBigScale);
    bigForm_ = false;
}

void DialogXml::Inspect(nlohmann::json& out) const {
    InspectShared(out);
    out["normalPosition"] = UiInspect::PathOf(normalPosition.get());
    out["bottomBigPosition"] = UiInspect::PathOf(bottomBigPosition.get());
    out["dialogueText"] = dialogueText ? nlohmann::json({{"scenes", dialogueText->scenes.size()}}) : nlohmann::json(nullptr);
    out["clientDialogNumber"] = clientDialogNumber;
    out["defClientLayer"] = defClientLayer;
    out["defBubbleLayer"] = defBubbleLayer;
}
