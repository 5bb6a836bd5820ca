/*
 * Moves a pointing hand through a list of targets and waits at each for the player to act. One
 * routine, Walk, goes through the list and hands stations, tiles and buttons to a routine of their
 * own, which reports a lost target through a bool reference. Between targets a blocker object is
 * switched on, and it is lifted while a tap is expected. Everything can vanish during a wait, so
 * references are tested again after each one. Every way out, whether normal, failed or stopped
 * from outside, goes through Finish, which undoes what the walk changed on other objects.
 */
#include "tutorial/TutorPointer.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "cafe/MergeGenerator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Animation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TapArea.h"
#include "tilematch/Tile.h"
#include "tutorial/TutorItem.h"

namespace {

// A sprite's alpha comes first, then a UI graphic's; an object with neither counts as opaque.
float AlphaOf(GameObject& g) {
    if (auto* s = g.GetComponent<SpriteRenderer>()) return s->color.a;
    if (auto* gr = g.GetComponent<Graphic>()) return gr->color.a;
    return 1;
}

void FadeTo(GameObject* g, float to, float duration) {
    if (!g) return;
    if (auto* s = g->GetComponent<SpriteRenderer>()) {
        // A fade still running would go on writing the alpha and fight the new value.
        Tween::Kill(*s);
        if (duration <= 0) s->color.a = to;
        else Tween::Alpha(*s, to, duration);
    } else if (auto* gr = g->GetComponent<Graphic>()) {
        Tween::Kill(*gr);
        if (duration <= 0) gr->color.a = to;
        else Tween::Alpha(*gr, to, duration);
    }
}

}  // namespace

void TutorPointer::Start() {
    // Read before the fade to 0 below, since Fade(true) later returns to this value.
    alpha = AlphaOf(gameObject);
    if (hand && !tweenAnimation) tweenAnimation = hand->GetComponentInChildren<Animation>(true);
    FadeTo(&gameObject, 0, 0);
    FadeTo(hand, 0, 0);
}

void TutorPointer::StartPoint() {
    // Ends a walk in progress first, so two routines never move the hand at once.
    StopPoint();
    // A completed walk leaves the hand inactive, so it has to be switched on again.
    if (hand) hand->SetActive(true);
    walk_ = StartRoutine(Walk(false, nullptr));
}

void TutorPointer::StartPointMahjongPoints(Transform& field) {
    StopPoint();
    if (hand) hand->SetActive(true);
    walk_ = StartRoutine(Walk(true, &field.gameObject));
}

// Stopping the routine skips the rest of its body, so the fade and the clean-up are done here in
// its place.
void TutorPointer::StopPoint() {
    if (!walk_) return;
    StopRoutine(walk_);
    Fade(false);
    Finish();
}

void TutorPointer::OnDisable() { StopPoint(); }

// No fade here, as the object is going; only the changes made to other objects are undone.
void TutorPointer::OnDestroy() {
    if (!walk_) return;
    StopRoutine(walk_);
    Finish();
}

// Can be repeated without harm: after the first call there are no taps left to restore and no
// listeners left to remove.
void TutorPointer::Finish() {
    walk_ = {};
    SetBlocker(false);
    GiveTapsBack();
    for (auto& item : targetItems)
        if (item)
            if (auto* b = dynamic_cast<Button*>(item->GetItemType())) b->onClick.RemoveListener(this);
}

Vector3 TutorPointer::CentreOf(GameObject& target) const {
    Vector3 at = target.transform.position();
    if (auto* s = target.GetComponent<SpriteRenderer>()) {
        // The transform's position is the sprite's pivot, which need not be its middle.
        Vector2 c = s->WorldBounds().center();
        at = {c.x, c.y, at.z};
    }
    // The hand may live on a canvas (screen pixels) and point into the world, or the other way.
    const bool targetOnCanvas = target.GetComponentInParent<Canvas>() != nullptr;
    const bool selfOnCanvas = gameObject.GetComponentInParent<Canvas>() != nullptr;
    if (targetOnCanvas == selfOnCanvas) return at;
    Camera* camera = Camera::main();
    if (!camera) return at;
    Vector3 converted = selfOnCanvas ? camera->WorldToScreenPoint(at) : camera->ScreenToWorldPoint(at);
    // The hand keeps its own depth; the conversion is wanted for x and y only.
    converted.z = transform.position().z;
    return converted;
}

void TutorPointer::Fade(bool in) {
    FadeTo(&gameObject, in ? alpha : 0, fadeTime);
    FadeTo(hand, in ? 1 : 0, fadeTime);
}

void TutorPointer::SetBlocker(bool on) {
    if (buttonBlocker) buttonBlocker->SetActive(on);
}

void TutorPointer::RestartTap() {
    if (tweenAnimation) tweenAnimation->Restart();
}

void TutorPointer::SwitchTapOff(MergeGenerator& station) {
    auto* tap = station.GetComponent<TapArea>();
    if (!tap) return;
    // The earlier state is stored before the switch, so a tap area that was already off is not
    // turned on by GiveTapsBack.
    switchedTaps_.push_back({tap, tap->enabled()});
    tap->SetEnabled(false);
}

void TutorPointer::GiveTapsBack() {
    for (auto& [tap, was] : switchedTaps_)
        if (tap) tap->SetEnabled(was);
    switchedTaps_.clear();
}

Routine TutorPointer::Glide(Vector3 to) {
    Tween::Kill(transform);
    Tween::Move(transform, to, glideTime);
    // A hand that is a child travels with this transform; only a separate one needs its own tween.
    if (hand && &hand->transform != &transform && !hand->transform.IsChildOf(&transform)) {
        Tween::Kill(hand->transform);
        Tween::Move(hand->transform, to, glideTime);
    }
    // Awaiting Glide therefore lasts until the move's duration has passed.
    co_await Wait::Seconds(glideTime);
}

Routine TutorPointer::Walk(bool waitForField, Ref<GameObject> field) {
    if (waitForField) {
        // Shown once it stands on the first tile: until the field is built it would hang in the air.
        co_await Wait::Seconds(fieldBuildTime);
        if (!field) {
            Log::Error("TutorPointer: the tutorial field went before its tiles could be pointed at");
            Fade(false);
            Finish();
            co_return;
        }
        int n = field->transform.childCount();
        // Takes the last three children: with 20 tiles these are 17, 18 and 19. A field with fewer
        // gives all it has.
        for (int i = std::max(0, n - 3); i < n; ++i) {
            GameObject& tile = field->transform.GetChild(i)->gameObject;
            TutorItem* item = tile.GetComponent<TutorItem>();
            targetItems.push_back(item ? item : tile.AddComponent<TutorItem>());
        }
        for (auto& item : targetItems)
            if (item) {
                Vector3 at = CentreOf(item->gameObject);
                // Placed directly instead of gliding, because the hand is still faded out and the
                // jump is not seen.
                transform.SetPosition(at);
                if (hand && !hand->transform.IsChildOf(&transform)) hand->transform.SetPosition(at);
                break;
            }
    }
    SetBlocker(true);
    co_await Wait::FixedStep();
    Fade(true);

    // Entries may be filled in while the walk runs (the market fills its placeholders), so index.
    for (size_t i = 0; i < targetItems.size(); ++i) {
        TutorItem* item = targetItems[i];
        // An entry still empty counts as lost, so placeholders must be filled before the walk
        // reaches them.
        if (!item || item->IsDestroying()) {
            Log::Error("TutorPointer: target " + std::to_string(i) + " is gone; the walk stops");
            Fade(false);
            Finish();
            co_return;
        }
        // Checked: while the hand moves to it, a tile can be cleared or erased, a button or a station
        // taken away.
        Ref<Component> what = item->GetItemType();
        // Worked out before the waits, while the item is known to exist.
        Vector3 aim = CentreOf(item->gameObject);
        // Keeps the player from starting the station before the hand arrives. StationTarget
        // enables the tap that is wanted.
        if (auto* station = dynamic_cast<MergeGenerator*>(what.get())) SwitchTapOff(*station);
        SetBlocker(true);
        co_await Glide(aim);
        co_await Wait::Seconds(glideTime);
        if (!what || what->IsDestroying()) {
            Log::Warning("TutorPointer: target " + std::to_string(i) +
                         " went while the hand moved to it; the walk stops");
            Fade(false);
            Finish();
            co_return;
        }

        bool stop = false;
        // A meal matches none of these branches: the hand visits it and goes on without waiting
        // for the player.
        if (auto* station = dynamic_cast<MergeGenerator*>(what.get())) {
            co_await StationTarget(station, stop);
        } else if (auto* tile = dynamic_cast<Tile*>(what.get())) {
            co_await TileTarget(tile, stop);
        } else if (auto* button = dynamic_cast<Button*>(what.get())) {
            co_await ButtonTarget(button, stop);
        }
        if (stop) {
            Fade(false);
            Finish();
            co_return;
        }
    }
    Fade(false);
    SetBlocker(false);
    // The hand is deactivated only after its fade has had time to play.
    co_await Wait::Seconds(fadeTime);
    if (hand) hand->SetActive(false);
    Finish();
}

Routine TutorPointer::ButtonTarget(Ref<Button> target, bool& failed) {
    if (!target) {
        failed = true;
        co_return;
    }
    Fade(true);
    SetBlocker(true);
    co_await Glide(CentreOf(target->gameObject));
    co_await Wait::Seconds(glideTime);
    if (!target) {
        failed = true;
        co_return;
    }
    SetBlocker(false);
    RestartTap();
    // Cleared before listening, so the press of an earlier button is not counted for this one.
    pressed_ = false;
    target->onClick.AddListener([this] { pressed_ = true; }, this, this);
    while (!pressed_) {
        co_await Wait::Seconds(pollTime);
        // A button may hide itself when pressed (a bought item's buy button): the press counts.
        if (pressed_) break;
        // A button that goes while the hand waits on it would otherwise be waited on for ever.
        if (!target) {
            Log::Info("TutorPointer: the button pointed at went away; the walk stops");
            failed = true;
            co_return;
        }
        // A hidden one (the player closed the market before buying) is waited for, the hand away,
        // and pointed at again when it shows.
        if (!target->gameObject.activeInHierarchy()) {
            Fade(false);
            // The player needs free access to bring the button back, so nothing is blocked
            // meanwhile.
            SetBlocker(false);
            while (target && !target->gameObject.activeInHierarchy() && !pressed_) co_await Wait::Seconds(pollTime);
            if (!target) {
                failed = true;
                co_return;
            }
            if (pressed_) break;
            Fade(true);
            // Aimed afresh, since the button may show again in another place.
            co_await Glide(CentreOf(target->gameObject));
            if (!target) {
                failed = true;
                co_return;
            }
            RestartTap();
        }
    }
    if (target) target->onClick.RemoveListener(this);
    Fade(false);
    // Blocks taps until the next target is ready. The wait below also gives listeners of this
    // press time to fill in the next entry.
    SetBlocker(true);
    co_await Wait::Seconds(glideTime);
}

Routine TutorPointer::TileTarget(Ref<Tile> target, bool& destroyed) {
    if (!target) {
        destroyed = true;
        co_return;
    }
    co_await Glide(CentreOf(target->gameObject));
    co_await Wait::Seconds(glideTime);
    // The player taps the tile itself, so nothing may cover it.
    SetBlocker(false);
    RestartTap();
    while (true) {
        // Comes before the tray test, which reads the tile's transform. A return from that test
        // leaves the flag false, so Walk goes on.
        if (!target || target->IsDestroying()) {
            destroyed = true;
            co_return;
        }
        // It went into the tray: it is the field's first child until the next tile follows it, and
        // it draws at the tray's order for as long as it sits there.
        if (target->transform.GetSiblingIndex() == 0 || target->DrawingOrder() == Tile::kTrayOrder) co_return;
        co_await Wait::Seconds(pollTime);
    }
}

Routine TutorPointer::StationTarget(Ref<MergeGenerator> mainStation, bool& failed) {
    Ref<MergeGenerator> station = mainStation;
    if (!station) {
        failed = true;
        co_return;
    }
    // The sub-station takes over as the target while the main station's tap stays off until
    // GiveTapsBack.
    if (MergeGenerator* sub = station->GetSubGen()) station = sub;
    if (auto* tap = station->GetComponent<TapArea>()) tap->SetEnabled(true);
    Vector3 aim = CentreOf(station->gameObject);
    SetBlocker(false);
    RestartTap();
    Ref<GameObject> workspace = station->GetWorkspace();
    // Both are looked up anew at each call, so the lambdas stay correct across the waits.
    auto gone = [&] { return !station || !workspace; };
    auto hasMeal = [&] { return workspace && workspace->transform.childCount() > 0; };

    // First stage: waits for the tap that starts the work. It is skipped if work is under way, and
    // a meal already in the workspace ends it too.
    if (!station->inProgress)
        while (!gone() && !hasMeal() && !station->inProgress) co_await Wait::Seconds(pollTime);
    if (gone()) {
        failed = true;
        co_return;
    }
    // While the station works there is nothing to tap, so the blocker is on and, unless mealId is
    // 1, the hand is hidden.
    SetBlocker(true);
    co_await Glide(aim);
    if (station && station->mealId != 1) Fade(false);
    while (!gone() && !station->mealReady && !hasMeal()) co_await Wait::Seconds(pollTime);
    if (gone()) {
        failed = true;
        co_return;
    }
    Fade(true);
    // The meal is ready or already in the workspace. The loop below waits until it has been
    // collected.
    SetBlocker(false);
    RestartTap();
    while (!gone() && station->mealReady && !hasMeal()) co_await Wait::Seconds(pollTime);
    co_await Wait::FixedStep();
    if (gone()) {
        failed = true;
        co_return;
    }
    // Only mealId 0 takes the detour to the ingredient station, and only when one is set.
    if (station->mealId == 0 && ingToAdd) {
        co_await Wait::Seconds(pollTime);
        // An ingredient station taken away meanwhile: on to the workspace without it.
        Ref<MergeGenerator> ing = ingToAdd;
        if (ing) {
            co_await Glide(CentreOf(ing->gameObject));
            co_await Wait::Seconds(glideTime);
        }
        // Tested again because the station can go during the glide.
        if (ing) {
            RestartTap();
            ingTapped_ = false;
            onIngClicked_ = ing->OnClicked.Add([this] { ingTapped_ = true; });
            while (!ingTapped_ && ing) co_await Wait::Seconds(pollTime);
            // The connection lasts only for this wait, so later clicks on the station do not reach
            // the flag.
            onIngClicked_.Disconnect();
        }
    }
    if (gone()) {
        failed = true;
        co_return;
    }
    // Last stage: points at the workspace until it holds no children. A workspace that disappears
    // now also ends the wait, and the target counts as done.
    co_await Glide(CentreOf(*workspace));
    co_await Wait::Seconds(glideTime);
    RestartTap();
    while (hasMeal()) co_await Wait::Seconds(pollTime);
    // The station's own tap area was switched off while the hand pointed at its sub-station.
    GiveTapsBack();
}

void TutorPointer::Inspect(nlohmann::json& out) const {
    out["walking"] = IsWalking();
    out["targets"] = targetItems.size();
    // Reads false when no blocker is set as well as when it is switched off.
    out["blocker"] = buttonBlocker && buttonBlocker->activeSelf();
}
