/*
 * Plays the show of purchases as one timed routine, then moves the game on. StartDemo spends the
 * PurchaseToday key: with it, Show bursts over bought stations, then over changed decor, and
 * brings in the button whose tap calls Finish; without it, the show is skipped and StartDemo moves
 * on by itself. The isMorning flag travels the whole path and decides between clearing the way for
 * the day and loading TileMatch.
 */
#include "cafe/PurchaseDemo.h"

#include <nlohmann/json.hpp>

#include "cafe/DecorManager.h"
#include "cafe/MergeGenerator.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiInspect.h"
#include "shell/AudioManager.h"
#include "shell/PrefKeys.h"
#include "shell/SceneLoader.h"
#include "shell/Tweening.h"

namespace {
// Longer than kStepSeconds, so bursts overlap: the one made at second 0 is still there when those
// of seconds 1 and 2 appear.
constexpr float kBurstLife = 2.5f;  // seconds before a burst copy goes

// Where a station's picture is centred: its own sprite's bounds, else its place.
Vector3 CentreOf(MergeGenerator& station) {
    if (auto* sr = station.gameObject.GetComponent<SpriteRenderer>())
        if (sr->sprite) {
            const Vector2 c = sr->WorldBounds().center();
            return {c.x, c.y, 0};
        }
    return station.transform.position();
}
}  // namespace

void PurchaseDemo::StartDemo(bool isMorning) {
    gameObject.SetActive(true);
    if (PrefStore::HasKey(PrefKeys::PurchaseToday)) {
        // Spent before the show starts, so a second StartDemo takes the short way below unless the
        // key has been set again.
        PrefStore::DeleteKey(PrefKeys::PurchaseToday);
        StartRoutine(Show(isMorning));
        return;
    }
    if (isMorning) gameObject.SetActive(false);
    else if (SceneLoader* loader = SceneLoader::Ensure()) loader->TransitionIn(SceneId::TileMatch);
    if (!OnDemoComplete.Empty()) OnDemoComplete.Invoke();
}

Routine PurchaseDemo::Show(bool isMorning) {
    Ref<CanvasGroup> fade = toNextButton ? toNextButton->gameObject.GetComponent<CanvasGroup>() : nullptr;
    // Clear from the start, so that the button fades in from nothing once it is switched on below.
    if (fade) fade->alpha = 0;
    if (toNextButton) {
        toNextButton->onClick.RemoveAllListeners();
        toNextButton->interactable = false;
    }
    // Only entries that burst cost time: two stations and one piece of decor bring the button
    // after 1 + 3 + 0.2 = 4.2 seconds.
    co_await Wait::Seconds(1);
    // By index, each entry held checked: the lists may change while the demonstration waits.
    for (size_t k = 0; k < generators.size(); ++k) {
        Ref<MergeGenerator> station = generators[k];
        if (!station || !station->IsPurchased(isMorning)) continue;
        Burst(CentreOf(*station));
        co_await Wait::Seconds(kStepSeconds);
    }
    for (size_t k = 0; k < decors.size(); ++k) {
        Ref<DecorManager> slot = decors[k];
        if (!slot || !slot->CheckSprite() || slot->silentUpgrade) continue;
        Burst(slot->Centre());
        co_await Wait::Seconds(kStepSeconds);
    }
    co_await Wait::Seconds(0.2f);
    if (!toNextButton) {
        Finish(isMorning);
        co_return;
    }
    toNextButton->gameObject.SetActive(true);
    toNextButton->interactable = true;
    // The tap comes after this routine has ended, so the listener holds a checked reference
    // instead of a bare this.
    Ref<PurchaseDemo> self = this;
    toNextButton->onClick.AddListener(
        [self, isMorning] {
            if (self) self->Finish(isMorning);
        },
        this, this);
    if (fade) Tweening::TweenAlphaTo(*fade, 1, 1);
}

// The morning way announces the end through OnDemoComplete; the evening way only starts the scene
// change.
void PurchaseDemo::Finish(bool isMorning) {
    if (isMorning) {
        if (toNextButton) toNextButton->onClick.RemoveAllListeners();
        OnDemoComplete.Invoke();
        gameObject.SetActive(false);
    } else if (SceneLoader* loader = SceneLoader::Ensure()) {
        loader->TransitionIn(SceneId::TileMatch);
    }
}

void PurchaseDemo::Burst(Vector3 at) {
    if (particles)
        if (GameObject* copy = particles()) {
            copy->transform.SetPosition(at);
            GameObject::Destroy(copy, kBurstLife);
        }
    // Outside the particle check, so the sound plays even when there is no burst to copy.
    if (AudioManager* audio = AudioManager::audioManager) audio->PlayEffect("ItemUnlock");
}

void PurchaseDemo::Inspect(nlohmann::json& out) const {
    using UiInspect::PathOf;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& g : generators) list.push_back(PathOf(g.get()));
    out["generators"] = list;
    nlohmann::json slots = nlohmann::json::array();
    for (const auto& d : decors) slots.push_back(PathOf(d.get()));
    out["decors"] = slots;
    out["particles"] = static_cast<bool>(particles);
    out["toNextButton"] = PathOf(toNextButton.get());
}
