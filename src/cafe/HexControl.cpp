/*
 * Blackens and hides a cover image on waking, then counts each entry into the game and starts a
 * short timed wait for it.
 */
#include "cafe/HexControl.h"

#include <nlohmann/json.hpp>

#include "cafe/MergeGameManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

void HexControl::Awake() {
    // An image already assigned wins over the lookup.
    if (fakeImage && !fake) fake = fakeImage->GetComponent<Image>();
    if (fake) fake->color = Color(0, 0, 0, 1);
    if (fakeImage) fakeImage->SetActive(false);
}

void HexControl::Start() {
    preTutor = true;
    MergeGameManager::GameEntered.AddForLifeOf(this, &HexControl::OnGameEntered);
}

void HexControl::OnGameEntered(bool entered) {
    // The event also reports false, which must not raise the count.
    if (!entered) return;
    ++placements_;
    StartRoutine(Wait(0.1f));
}

void HexControl::HexPlacement() { StartRoutine(Wait(0.2f)); }
void HexControl::HexNewPos() { StartRoutine(Wait(0.2f)); }

// In Wait::Seconds the name before the colons can only be a type or namespace, so it doesn't clash
// with this method.
Routine HexControl::Wait(float seconds) { co_await Wait::Seconds(seconds); }

void HexControl::Inspect(nlohmann::json& out) const {
    out["fake"] = fake ? nlohmann::json(fake->gameObject.Path()) : nlohmann::json(nullptr);
    out["fakeImage"] = fakeImage ? nlohmann::json(fakeImage->Path()) : nlohmann::json(nullptr);
    out["preTutor"] = preTutor;
}
