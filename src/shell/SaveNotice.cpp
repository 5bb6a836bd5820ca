/*
 * Turns the polled save state into a banner that fades and slides in and out. Each frame the state
 * sets a target of 0 or 1, the opacity moves towards it at a fixed rate, and the banner's
 * activity, alpha and height all follow from that opacity. Text and icon change only when a
 * different failure is to be shown.
 */
#include "shell/SaveNotice.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Sprites.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"

using Status = PrefStore::SaveStatus;

const char* SaveNotice::MessageFor(Status status) {
    switch (status) {
        case Status::Saved: return "";
        case Status::StorageFull: return "Can't save: storage is full";
        case Status::Locked:
        case Status::WriteError: return "Can't save right now \xe2\x80\x94 retrying";
        case Status::ReadOnly: return "Progress can't be saved on this device";
    }
    // Reached only by a value outside the enumerators; without a default label a compiler can warn
    // about an unhandled new one.
    return "";
}

const char* SaveNotice::IconFor(Status status) {
    switch (status) {
        case Status::Saved: return "";
        case Status::StorageFull: return "SaveNoticeFull";
        case Status::Locked:
        case Status::WriteError: return "SaveNoticeRetry";
        case Status::ReadOnly: return "SaveNoticeReadOnly";
    }
    return "";
}

void SaveNotice::Awake() {
    // A later copy destroys its whole root and leaves the first one in charge.
    if (saveNotice && saveNotice.get() != this) {
        GameObject::Destroy(&transform.root()->gameObject);
        return;
    }
    saveNotice = this;
    SceneManager::DontDestroyOnLoad(&transform.root()->gameObject);
    if (banner) {
        // Read before any slide moves the banner, since Update computes each height from it.
        restingY_ = banner->transform.localPosition.y;
        banner->SetActive(false);
    }
}

void SaveNotice::Show(Status status) {
    shown_ = status;
    if (message) message->text = MessageFor(status);
    if (icon) {
        const char* sprite = IconFor(status);
        // A name without a sprite hides the icon, and the message stands alone.
        icon->sprite = Sprites::Has(sprite) ? Sprites::Get(sprite) : nullptr;
        icon->gameObject.SetActive(icon->sprite != nullptr);
    }
}

void SaveNotice::Update() {
    const Status status = PrefStore::SaveState();
    // Real time: the notice also shows over a paused game.
    const float dt = Time::unscaledDeltaTime;
    if (status == Status::Saved) {
        failingFor_ = 0;
        target_ = 0;
    } else {
        failingFor_ += dt;
        if (failingFor_ >= kShowAfter) {
            // The failing time runs on from one kind of failure to another, so a change of cause
            // swaps the text without a new delay.
            if (status != shown_) Show(status);
            target_ = 1;
        }
    }
    const float step = dt / kFadeSeconds;
    // The min and max land exactly on 0 or 1, which the equality test below relies on.
    alpha_ = alpha_ < target_ ? std::min(target_, alpha_ + step) : std::max(target_, alpha_ - step);
    // Forgotten only once fully faded: the text stays during the fade, and the next failure sets
    // it afresh.
    if (alpha_ == 0 && target_ == 0) shown_ = Status::Saved;
    if (!banner) return;
    if (banner->activeSelf() != (alpha_ > 0)) banner->SetActive(alpha_ > 0);
    if (fade) fade->alpha = alpha_;
    // Eased in from a little above its place.
    const float eased = 1 - (1 - alpha_) * (1 - alpha_);
    // At alpha 0.5 eased is 0.75, which leaves the banner 6 pixels above its place; at 0 it is the
    // full 24.
    banner->transform.localPosition.y = restingY_ + (1 - eased) * kSlide;
}

void SaveNotice::Inspect(nlohmann::json& out) const {
    out["banner"] = UiInspect::PathOf(banner.get());
    out["message"] = UiInspect::PathOf(message.get());
    out["shown"] = PrefStore::StatusName(shown_);
    out["showing"] = Showing();
    out["alpha"] = alpha_;
}
