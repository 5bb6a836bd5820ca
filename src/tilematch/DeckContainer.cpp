/*
 * Keeps the row of slots that tapped tiles fly into, clears three of a kind and carries out the
 * boomerang and eraser boosters. A tile enters through AddToRow, which places it and starts
 * CombinationCheck; after the flight the check either removes a triple and closes the gap, or
 * handles a row without one. Tiles, tilePositions and emptySpaces describe the same row and have
 * to change together: x is the value in a slot, 0 when empty, and occupied slots run from the left
 * without gaps. Bind comes first, then StartGame sizes these arrays from the bound slots.
 */
#include "tilematch/DeckContainer.h"

#include <algorithm>
#include <cassert>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "shell/AudioManager.h"
#include "shell/PausePanel.h"
#include "shell/PrefKeys.h"
#include "shell/Tweening.h"
#include "shop/MarketIAP.h"
#include "tilematch/BoosterController.h"
#include "tilematch/MahjongController.h"
#include "tilematch/ParticleCopy.h"
#include "tilematch/Tile.h"
#include "tilematch/TrayRules.h"

void DeckContainer::Bind(const Parts& parts) {
    assert(!parts.slots.empty());  // no tile could be taken
    slots_.assign(parts.slots.begin(), parts.slots.end());
}

int DeckContainer::SlotCount() const { return static_cast<int>(slots_.size()); }

// One entry per slot from left to right, 0 for an empty one; this is the form TrayRules works on.
std::vector<int> DeckContainer::SlotValues() const {
    std::vector<int> values;
    values.reserve(tilePositions.size());
    for (auto& p : tilePositions) values.push_back(p.x);
    return values;
}

// Falls back to the tray's own position when the index is out of range or the slot's object is
// gone, so callers get a usable point.
Vector3 DeckContainer::SlotPosition(int slot) const {
    GameObject* g = slot >= 0 && slot < SlotCount() ? slots_[static_cast<size_t>(slot)].get() : nullptr;
    return g ? g->transform.position() : transform.position();
}

// Empties the row and the erased stacks for a new stage. The tile objects themselves are not
// destroyed here; only the references are dropped.
void DeckContainer::StartGame() {
    const int slots = SlotCount();
    emptySpaces = slots;
    tilePositions.clear();
    for (int s = 0; s < slots; ++s) tilePositions.push_back({0, s});
    tilesErase.assign(static_cast<size_t>(slots), {});
    tiles.assign(static_cast<size_t>(slots), nullptr);
    waitTransitionEnd = 0;
    cleared = 0;
    Subscribe();
}

// Unlike StartGame, this leaves the row, the free count and the erased stacks as the lost stage
// left them.
void DeckContainer::ReviveGame() {
    Subscribe();
    // The stage's end took every tile's tap area; the tops of the erased stacks take taps again,
    // or a tile erased before the loss could never be brought back.
    for (auto& stack : tilesErase)
        if (!stack.empty() && stack.front()) stack.front()->Open();
}

void DeckContainer::EndGame(bool state) {
    freeingFullTray_ = false;
    gameConnections_.clear();
}

// Appends without clearing the list, so it counts on EndGame having emptied it since the last
// start or continue. The pause panel and the shop drive the same paused state.
void DeckContainer::Subscribe() {
    gameConnections_.push_back(BoosterController::OnBoomerangRequested.Add(this, &DeckContainer::RemoveFromRow));
    gameConnections_.push_back(BoosterController::OnEraserRequested.Add(this, &DeckContainer::Erase));
    gameConnections_.push_back(MahjongController::OnGameEnded.Add(this, &DeckContainer::EndGame));
    gameConnections_.push_back(PausePanel::OnPause.Add(this, &DeckContainer::SetPaused));
    gameConnections_.push_back(MarketIAP::OnSwitch.Add(this, &DeckContainer::SetPaused));
}

void DeckContainer::FlyTo(Tile& tile, int slot) {
    Tweening::Move(tile.transform, SlotPosition(slot), moveDuration);
    Tweening::Scale(tile.transform, {0.7f, 0.7f, 1}, moveDuration);
}

// Returns true only if the tile was taken. On false the row is unchanged, though a full row still
// gets another CombinationCheck.
bool DeckContainer::AddToRow(Tile* tile) {
    if (paused || !tile) return false;
    // A tile already in a slot never enters twice (it would make a "triple" of two tiles).
    if (std::find(tiles.begin(), tiles.end(), Ref<Tile>(tile)) != tiles.end()) {
        Log::Warning("A tile that is already in the tray was offered again");
        return false;
    }
    const int slots = static_cast<int>(tiles.size());
    if (emptySpaces <= 0) {
        StartRoutine(CombinationCheck());
        Log::Warning("The tile slots have run out");
        return false;
    }
    tile->AddedToRow();
    tile->SavePosition();
    tile->Deselect();

    bool shifts = false;
    const int target = TrayRules::TargetSlot(SlotValues(), emptySpaces, tile->value, shifts);
    if (shifts) {
        // Makes room by moving tiles one slot right, starting from the right so none is
        // overwritten. With target 2 and slots 0 to 3 occupied, slot 3 moves to 4, then 2 to 3,
        // and slot 2 is free. The last slot has to be empty, which a free space in a row without
        // gaps ensures.
        for (int s = slots - 2; s >= target; --s) {
            if (!tiles[static_cast<size_t>(s)]) continue;
            tiles[static_cast<size_t>(s) + 1] = tiles[static_cast<size_t>(s)];
            tilePositions[static_cast<size_t>(s) + 1].x = tilePositions[static_cast<size_t>(s)].x;
            tiles[static_cast<size_t>(s)] = nullptr;
            tilePositions[static_cast<size_t>(s)].x = 0;
            FlyTo(*tiles[static_cast<size_t>(s) + 1], s + 1);
        }
    }
    tiles[static_cast<size_t>(target)] = tile;
    tilePositions[static_cast<size_t>(target)].x = tile->value;
    FlyTo(*tile, target);
    // The tap clicks at once; the landing in its slot sounds when the flight ends.
    if (AudioManager::audioManager) AudioManager::audioManager->PlayEffectDelayed("TileToTray", moveDuration);
    tile->transform.SetAsFirstSibling();

    if (tile->erased) {
        for (auto& stack : tilesErase) {
            auto it = std::find(stack.begin(), stack.end(), Ref<Tile>(tile));
            if (it == stack.end()) continue;
            stack.erase(it);
            // The front of a stack is its newest tile and the one that takes taps, so the next one
            // opens once the front has left.
            if (!stack.empty() && stack.front()) stack.front()->Open();
            for (auto& below : stack) {
                if (!below) continue;
                // Undoes one step of what EraseTiles did to the older tiles: up 0.1 and one
                // drawing order forward, so the new front stands where the old one stood.
                Tweening::LocalMove(below->transform, below->transform.localPosition + Vector3{0, 0.1f, 0},
                                    moveDuration);
                below->SetDrawingOrder(below->DrawingOrder() + 1);
            }
            break;
        }
        tile->erased = false;
    }
    --emptySpaces;
    StartRoutine(CombinationCheck());
    return true;
}

// Runs once per added tile and looks for a triple when the row has come to rest. It clears at most
// one triple per run.
Routine DeckContainer::CombinationCheck() {
    // The remaining time is shared by all running checks. A tile added meanwhile extends it, so an
    // earlier check also waits for the later flight; each waiting check counts it down.
    waitTransitionEnd += moveDuration;
    co_await Wait::Seconds(moveDuration);
    while (waitTransitionEnd > 0) {
        waitTransitionEnd -= Time::fixedDeltaTime;
        co_await Wait::FixedStep();
    }
    // The stage may have ended during the wait; the row then stays as it is.
    if (!MahjongController::gameActive) co_return;

    const int i = TrayRules::FindTriple(SlotValues());
    if (i >= 0) {
        const size_t first = static_cast<size_t>(i);
        // Raised before the slots are cleared, while the value can still be read from them.
        OnCombo.Invoke(tilePositions[first].x);
        for (size_t s = first; s < first + 3; ++s) {
            if (tiles[s]) RemoveCleared(*tiles[s]);
            tiles[s] = nullptr;
            tilePositions[s].x = 0;
        }
        // Closes the gap of three. With a triple in slots 1 to 3, the tile in slot 4 goes to slot
        // 1 and the one in slot 5 to slot 2.
        for (size_t s = first + 3; s < tiles.size(); ++s) {
            if (!tiles[s]) continue;
            tiles[s - 3] = tiles[s];
            tilePositions[s - 3].x = tilePositions[s].x;
            tiles[s] = nullptr;
            tilePositions[s].x = 0;
            FlyTo(*tiles[s - 3], static_cast<int>(s - 3));
        }
        emptySpaces += 3;
        if (AudioManager::audioManager) AudioManager::audioManager->PlayEffect("TileCombo");
        OnComboCheckEnded.Invoke();
        co_return;
    }
    if (PrefStore::HasKey(PrefKeys::TutorComplete)) {
        // Raised after a check without a triple; emptySpaces is not tested on this path.
        OnDeckFull.Invoke();
    } else if (emptySpaces <= 0 && !freeingFullTray_) {
        // The tutorial's level is never lost, but a full tray without a triple would leave nothing
        // to tap: three tiles leave it as the eraser takes them, to be tapped back later.
        freeingFullTray_ = true;
        Erase();
    }
}

// Plays a matched tile's exit and schedules its destruction. The caller empties the slot and
// updates emptySpaces.
void DeckContainer::RemoveCleared(Tile& tile) {
    Transform& t = tile.transform;
    t.SetParent(nullptr, true);
    if (SpriteRenderer* face = tile.GetSprite()) Tweening::TweenAlphaTo(*face, 0, moveDuration);
    if (auto* body = tile.GetComponent<SpriteRenderer>()) Tweening::TweenAlphaTo(*body, 0, moveDuration);
    if (Transform* shadow = t.Find("Shadow"))
        if (auto* s = shadow->gameObject.GetComponent<SpriteRenderer>()) Tweening::TweenAlphaTo(*s, 0, moveDuration);
    Tweening::Scale(t, {1.1f, 1.1f, 1}, moveDuration);
    Tweening::Move(t, t.position() + Vector3{0, 0.8f, 0}, 2 * moveDuration);
    if (destroyFX) PlayParticleCopy(*destroyFX, "TileClearFX", nullptr, t.position());
    // The extra frame lets the fades finish first. The rise is set to twice moveDuration, so the
    // tile goes, already faded out, while still climbing.
    GameObject::Destroy(&tile.gameObject, moveDuration + Time::deltaTime);
    ++cleared;
}

void DeckContainer::RemoveFromRow() {
    // Index of the rightmost tile, given a row without gaps: 7 slots with 4 empty give 7 - 4 - 1 =
    // 2, the third slot. An empty row gives -1 and the booster is denied.
    const int r = static_cast<int>(tiles.size()) - emptySpaces - 1;
    if (r < 0 || !tiles[static_cast<size_t>(r)]) {
        BoosterController::OnBoomerangDenied.Invoke();
        return;
    }
    Ref<Tile> tile = tiles[static_cast<size_t>(r)];
    tiles[static_cast<size_t>(r)] = nullptr;
    tilePositions[static_cast<size_t>(r)].x = 0;
    tile->RemovedFromRow();
    ++emptySpaces;
    StartRoutine(ReturnFlight(tile));
    tile->transform.SetAsLastSibling();
    OnTileReturning.Invoke(tile.get());
    // Raised as soon as the request is accepted, while the return flight is still to come.
    BoosterController::OnBoosterEnd.Invoke();
}

Routine DeckContainer::ReturnFlight(Ref<Tile> tile) {
    Transform* field = tile->transform.parent();
    // gridPosition is local to the tile's parent, while the effect needs a world position; the
    // flight below uses the local value directly.
    Vector3 home = field ? field->TransformPoint(tile->gridPosition) : tile->gridPosition;
    BoosterController::OnBoomerangActive.Invoke(tile->transform.position(), home);
    co_await Wait::Seconds(0.7);
    // The tile may have been destroyed during the wait.
    if (!tile) co_return;
    Tweening::LocalMove(tile->transform, tile->gridPosition, moveDuration);
    Tweening::Scale(tile->transform, Vector3::one(), moveDuration);
}

// Serves both the eraser booster and the tutorial's full tray. An empty row is denied before any
// effect starts.
void DeckContainer::Erase() {
    if (emptySpaces >= static_cast<int>(tiles.size())) {
        BoosterController::OnEraserDenied.Invoke();
        return;
    }
    StartRoutine(EraseTiles());
    BoosterController::OnBoosterEnd.Invoke();
}

Routine DeckContainer::EraseTiles() {
    const int r = static_cast<int>(tiles.size()) - emptySpaces - 1;
    if (r < 0) co_return;
    Tile* right = tiles[static_cast<size_t>(r)].get();
    // The effect spans up to three tiles: with the rightmost in slot 4 it ends at slot 2, and with
    // only slots 0 and 1 filled it ends at slot 0.
    Tile* left = tiles[static_cast<size_t>(std::max(r - 2, 0))].get();
    BoosterController::OnEraserActive.Invoke(right ? right->transform.position() : Vector3{},
                                             left ? left->transform.position() : Vector3{});
    co_await Wait::Seconds(0.7);
    int taken = 0;
    // Scans the row afresh because it can change during the wait. Up to three tiles leave from the
    // right, so the rest stays without gaps, and taken counts those really removed.
    for (int s = static_cast<int>(tiles.size()) - 1; s >= 0 && taken < 3; --s) {
        Ref<Tile> tile = tiles[static_cast<size_t>(s)];
        if (!tile) continue;
        tiles[static_cast<size_t>(s)] = nullptr;
        tilePositions[static_cast<size_t>(s)].x = 0;
        tile->RemovedFromRow();
        tile->transform.SetAsLastSibling();
        OnTileErase.Invoke(tile.get());
        tile->erased = true;
        tile->SetDrawingOrder(Tile::kErasedTopOrder);
        Tweening::LocalMove(tile->transform, tile->transform.localPosition + Vector3{0, -1, 0}, moveDuration);
        // Each slot has its own stack. Older tiles there stop taking taps and sink by 0.1 and one
        // drawing order, leaving the newcomer in front: a third tile puts the first at 0.2 lower
        // and two orders back.
        auto& stack = tilesErase[static_cast<size_t>(s)];
        for (auto& older : stack) {
            if (!older) continue;
            older->Close();
            Tweening::LocalMove(older->transform, older->transform.localPosition + Vector3{0, -0.1f, 0}, moveDuration);
            older->SetDrawingOrder(older->DrawingOrder() - 1);
        }
        stack.insert(stack.begin(), tile);
        ++taken;
    }
    emptySpaces += taken;
    freeingFullTray_ = false;
}

// Writes the tray's state as JSON; an empty slot or a tile that is gone appears as null, and
// tilePositions as pairs of value and slot index.
void DeckContainer::Inspect(nlohmann::json& out) const {
    out["moveDuration"] = moveDuration;
    out["destroyFX"] = destroyFX ? nlohmann::json(destroyFX->gameObject.Path()) : nlohmann::json(nullptr);
    out["emptySpaces"] = emptySpaces;
    auto positions = nlohmann::json::array();
    for (auto& p : tilePositions) positions.push_back({p.x, p.y});
    out["tilePositions"] = positions;
    auto list = nlohmann::json::array();
    for (auto& t : tiles) list.push_back(t ? nlohmann::json(t->gameObject.Path()) : nlohmann::json(nullptr));
    out["tiles"] = list;
    auto stacks = nlohmann::json::array();
    for (auto& stack : tilesErase) {
        auto s = nlohmann::json::array();
        for (auto& t : stack) s.push_back(t ? nlohmann::json(t->gameObject.Path()) : nlohmann::json(nullptr));
        stacks.push_back(s);
    }
    out["tilesErase"] = stacks;
    out["waitTransitionEnd"] = waitTransitionEnd;
    out["cleared"] = cleared;
    out["paused"] = paused;
}

// Copies the tiles' current values back into tilePositions, which placement and triple search read
// instead of the tiles. Empty slots are left untouched.
void DeckContainer::ReadTiles() {
    for (size_t s = 0; s < tiles.size() && s < tilePositions.size(); ++s)
        if (tiles[s]) tilePositions[s].x = tiles[s]->value;
}
