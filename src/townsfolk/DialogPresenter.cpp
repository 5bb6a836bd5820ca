/*
 * Runs a speaker on screen: the picture rises into place, the bubble pops open, the text appears
 * character by character, and both leave again, mostly as coroutines behind plain public methods.
 * Two flags connect them: `typing` is held while text is laid out and `animating` while the
 * picture moves, and AbleToType reads both. Setting typeDelay to zero hurries the running text,
 * and Typewriter restores typeDelayOrigin at its end. The rest position and scale are what a show
 * moves toward and a hide puts back.
 */
#include "townsfolk/DialogPresenter.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/tween/Animation.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "shell/Tweening.h"

namespace {
// Byte length of the UTF-8 sequence that starts with `lead`, so a character is never split.
size_t Utf8Length(unsigned char lead) {
    // The leading bits give the length: 0xC3 >> 5 is 0x6, so two bytes, and 0xE2 >> 4 is 0xE, so
    // three. A stray continuation byte counts as one, which keeps the typing loop moving forward.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}
}  // namespace

void DialogPresenter::Awake() {
    // Both values are taken before an animation touches them, because the pop starts from scale
    // zero and the slide from below the rest position.
    if (bubble) bubbleScale = bubble->transform.localScale;
    if (characterImage) imageRestPosition_ = characterImage->transform.localPosition;
}

bool DialogPresenter::AbleToType() {
    // An inactive presenter has nothing to wait for, so it does not hold up the dialog.
    if (!gameObject.activeInHierarchy()) return true;
    if (typing) {
        typeDelay = 0;
        return false;
    }
    return !animating;
}

Animation* DialogPresenter::Idle() const {
    return characterImage ? characterImage->GetComponent<Animation>() : nullptr;
}

void DialogPresenter::Type(int id) {
    // Null means there is no entry and is logged; an empty string is a valid entry and goes on to
    // Typewriter, which hides the bubble.
    const std::string* text = TextFor(id);
    if (!text) {
        Log::Error(std::string(TypeName()) + ": no text for entry " + std::to_string(id));
        return;
    }
    // A newer text hurries the one still typing to its end.
    if (WaitsForEarlierText() && typing) typeDelay = 0;
    StartRoutine(Typewriter(*text));
}

// Takes the text by value, so the coroutine keeps its own copy if the script is replaced while it
// is still typing.
Routine DialogPresenter::Typewriter(std::string text) {
    if (WaitsForEarlierText()) {
        while (typing) co_await Wait::Seconds(typeDelay);
    }
    // The newest run owns the text box. An older one sees the changed number after its wait and
    // leaves without touching `typing` or typeDelay, which now belong to its successor.
    int run = ++typeRuns_;
    if (textBox) textBox->text.clear();
    if (text.empty()) HideBubble();
    typing = true;
    for (size_t i = 0; i < text.size();) {
        // The clamp covers a sequence cut off at the end of the text: a three-byte lead with one
        // byte left appends that one byte.
        size_t n = std::min(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        if (textBox) textBox->text.append(text, i, n);
        i += n;
        // Read afresh for each character, so a delay set to zero in mid-text puts out the
        // remainder without further waits.
        if (typeDelay > 0) co_await Wait::Seconds(typeDelay);
        // A later text took the field over (the tutorial's typing does not wait).
        if (run != typeRuns_) co_return;
    }
    co_await Wait::Seconds(typeDelay);
    if (run != typeRuns_) co_return;
    typing = false;
    typeDelay = typeDelayOrigin;
}

void DialogPresenter::ShowCharacter() { StartRoutine(ShowCharacterRoutine()); }
void DialogPresenter::HideCharacter() { StartRoutine(HideCharacterRoutine()); }
void DialogPresenter::ShowBubble() { StartRoutine(ShowBubbleRoutine()); }
void DialogPresenter::HideBubble() { StartRoutine(HideBubbleRoutine()); }

// Starts the two tweens and returns without waiting for them; callers time their own wait. The hop
// ends where it began, and a height of 0.3 becomes 0.3 * pixelsPerUnit on the canvas.
Routine DialogPresenter::BubblePop(Vector3 size, float scaleTime, float hopHeight, float hopTime) {
    if (!bubble) co_return;
    bubble->SetActive(true);
    Transform& t = bubble->transform;
    t.localScale = {0, 0, 0};
    Tweening::Scale(t, size, scaleTime);
    // The hop is given in world units; the bubble lives on the canvas.
    Tweening::LocalJump(t, t.localPosition, hopTime, hopHeight * Screen::pixelsPerUnit);
    co_return;
}

// Grows the picture from half height while it rises 2.5 units, then pops the bubble. `animating`
// clears 0.3 seconds into the pop, when the bubble has its full size but its 0.5 second hop is
// still running.
Routine DialogPresenter::ShowCharacterRoutine() {
    if (!characterImage) co_return;
    animating = true;
    Transform& t = characterImage->transform;
    // The picture may be the client spot's, which is shown and hidden by its object.
    characterImage->SetEnabled(true);
    characterImage->gameObject.SetActive(true);
    if (Animation* idle = Idle()) idle->Pause();
    t.localScale = Vector3{imageRestScale_.x, imageRestScale_.y * 0.5f, imageRestScale_.z};
    Tweening::Scale(t, imageRestScale_, 0.5f);
    t.localPosition = imageRestPosition_ + Vector3{0, -2.5f, 0};
    Tweening::LocalMove(t, imageRestPosition_, 0.5f);
    co_await Wait::Seconds(0.5f);
    co_await Wait::FixedStep();
    if (Animation* idle = Idle()) idle->Resume();
    co_await BubblePop(BubbleSizeForShow(), 0.3f, 0.3f, 0.5f);
    co_await Wait::Seconds(0.3f);
    animating = false;
}

Routine DialogPresenter::HideCharacterRoutine() {
    if (!characterImage) co_return;
    animating = true;
    Transform& t = characterImage->transform;
    if (Animation* idle = Idle()) idle->Pause();
    Tweening::Scale(t, Vector3{imageRestScale_.x, imageRestScale_.y * 0.5f, imageRestScale_.z}, 0.5f);
    Tweening::LocalMove(t, t.localPosition + Vector3{0, -4.5f, 0}, 0.5f);
    co_await Wait::Seconds(0.5f);
    co_await Wait::FixedStep();
    // Cleared before the picture is checked again, so a picture lost during the wait cannot leave
    // AbleToType refusing taps.
    animating = false;
    if (!characterImage) co_return;
    // The tween has to stop before the rest values go back, or it could overwrite them. They are
    // restored while the object is inactive, so the jump is not seen.
    Tweening::Stop(characterImage->transform);
    characterImage->gameObject.SetActive(false);
    characterImage->transform.localScale = imageRestScale_;
    characterImage->transform.localPosition = imageRestPosition_;
}

void DialogPresenter::HideCharacterInstant() {
    // Stopping the routines also drops the lines that would have reset the flags and the delay, so
    // they are reset by hand here.
    StopAllRoutines();
    typing = false;
    animating = false;
    typeDelay = typeDelayOrigin;
    if (characterImage) {
        Tweening::Stop(characterImage->transform);
        characterImage->gameObject.SetActive(false);
        characterImage->transform.localScale = imageRestScale_;
        characterImage->transform.localPosition = imageRestPosition_;
    }
    if (bubble) {
        Tweening::Stop(bubble->transform);
        bubble->SetActive(false);
    }
}

Routine DialogPresenter::HideBubbleRoutine() {
    if (!bubble) co_return;
    // The size is remembered before the shrink and put back once the bubble is inactive, so hiding
    // does not leave it at zero scale.
    const Vector3 remembered = bubble->transform.localScale;
    co_await Wait::Seconds(0.1f);
    if (!bubble) co_return;
    Tweening::Scale(bubble->transform, {0, 0, 0}, 0.5f);
    Tweening::LocalJump(bubble->transform, bubble->transform.localPosition, 0.5f, 0.5f * Screen::pixelsPerUnit);
    co_await Wait::Seconds(0.5f);
    if (!bubble) co_return;
    Tweening::Stop(bubble->transform);
    bubble->transform.localScale = remembered;
    bubble->SetActive(false);
}

void DialogPresenter::SetSprite(const std::string& spriteName) {
    // Townsfolk pictures are the client sprites, named as the townsperson.
    if (!Sprites::Has(spriteName)) {
        Log::WarningOnce("Dialog speaker sprite \"" + spriteName + "\" is missing");
        return;
    }
    SetSprite(Sprites::Get(spriteName));
}

void DialogPresenter::SetSprite(const Sprite* sprite) {
    // A null sprite keeps the current picture, which also makes SetAltSprite harmless when no
    // altSprite is set.
    if (characterImage && sprite) characterImage->sprite = sprite;
}

void DialogPresenter::SetAltSprite() { SetSprite(altSprite); }

void DialogPresenter::AppearAsClient() {
    if (clientBehaviour) clientBehaviour->SetEnabled(true);
    if (clientSetUp) clientSetUp();
}

void DialogPresenter::ReappearAsCharacter() {
    if (clientBehaviour) clientBehaviour->SetEnabled(false);
}

void DialogPresenter::InspectShared(nlohmann::json& out) const {
    out["textBox"] = UiInspect::PathOf(textBox.get());
    out["typeDelay"] = typeDelay;
    out["typeDelayOrigin"] = typeDelayOrigin;
    out["altSprite"] = altSprite ? nlohmann::json(altSprite->name) : nlohmann::json(nullptr);
    out["typing"] = typing;
    out["animating"] = animating;
    out["characterImage"] = UiInspect::PathOf(characterImage.get());
    out["bubble"] = UiInspect::PathOf(bubble.get());
    out["bubbleScale"] = {bubbleScale.x, bubbleScale.y, bubbleScale.z};
}
