/*
 * Wipes the saved progress and shows a panel that is hidden from Awake until Clear. Bind has to
 * run before Awake, which already uses the veil.
 */
#include "shell/UpdateHandler.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/CanvasGroup.h"
#include "shell/Tweening.h"

void UpdateHandler::Bind(const Parts& parts) {
    assert(parts.content && parts.card);  // the panel shows neither without them
    content_ = parts.content;
    card_ = parts.card;
}

void UpdateHandler::Awake() {
    Instance = this;
    gameObject.SetActive(false);
    content_->interactable = true;
    content_->alpha = 1;
}

void UpdateHandler::Clear() {
    gameObject.SetActive(true);
    Transform& pulse = card_->transform;
    Vector3 rest = pulse.localScale;
    // The scale read before the pulse is the one the callback returns to, so a card built at 0.9
    // does not end at 1.
    Tweening::ScaleAction(pulse, {1.002f, 1.002f, 1.002f}, 0.5f, true,
                          [&pulse, rest] { Tweening::Scale(pulse, rest, 0.5f, true); });
    PrefStore::DeleteAll();
}

void UpdateHandler::Hide() { gameObject.SetActive(false); }

void UpdateHandler::Inspect(nlohmann::json& out) const { out["visible"] = gameObject.activeSelf(); }
