/*
 * Keeps the stage's grid as the top tile of each cell, with the tiles beneath reached through
 * GetHiddenTile. InitField and AddTile fill it; StartGame or ReviveGame then switches play on,
 * applies the cover rule, connects the tile and tray events and starts the hint routine. A tap
 * goes from the tile's event to the tray, and the cell moves on to its hidden tile once the tray
 * has accepted. The tray's events lead to CheckGameFinish, which ends the stage through EndGame,
 * and that drops the connections. The static gameActive is shared between controllers.
 */
#include "tilematch/MahjongController.h"

#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "shell/PrefKeys.h"
#include "shell/Tweening.h"
#include "tilematch/BonusManager.h"
#include "tilematch/BoosterController.h"
#include "tilematch/CoverRule.h"
#include "tilematch/DeckContainer.h"
#include "tilematch/HintSearch.h"
#include "tilematch/MahjongGameManager.h"
#include "tilematch/Tile.h"

namespace {
// The controller of the loaded tile-match scene, for the automation's debug call.
Ref<MahjongController>& Current() {
    static Ref<MahjongController> current;
    return current;
}
}  // namespace

void MahjongController::Awake() {
    Current() = this;
    if (!Automation::HasCall("MahjongController.DebugWin")) {
        // Registered once and resolved through Current() at each call, so it serves the controller
        // that awoke last and not the one that happened to register it.
        Automation::RegisterCall("MahjongController.DebugWin", [](const nlohmann::json&) -> CommandResult {
            MahjongController* c = Current().get();
            if (!c) return CommandResult::Fail("no tile-match level is loaded");
            if (!gameActive) return CommandResult::Fail("no stage is being played");
            c->DebugWin();
            return CommandResult::Ok();
        });
    }
}

void MahjongController::OnDestroy() {
    // Once another controller has awoken, gameActive belongs to its stage, so the old one leaves
    // the flag alone.
    if (Current().get() == this) gameActive = false;
}

// Drops the previous stage's tile references and makes kRows by sizeRow empty cells, 8 x 9 = 72
// for nine columns. Must run before AddTile, which ignores positions outside this grid.
void MahjongController::InitField(int sizeRow) {
    _sizeRow = sizeRow;
    dealt = 0;
    tiles.assign(kRows, std::vector<Ref<Tile>>(static_cast<size_t>(sizeRow)));
}

Tile* MahjongController::TopTile(int i, int j) const {
    if (i < 0 || i >= static_cast<int>(tiles.size())) return nullptr;
    const auto& row = tiles[static_cast<size_t>(i)];
    if (j < 0 || j >= static_cast<int>(row.size())) return nullptr;
    return row[static_cast<size_t>(j)].get();
}

// Puts a tile on top of cell (i, j). On a filled cell `sort` is ignored and the layer follows the
// stack: over a top of layer 2 the new tile gets 3. `sort` counts for an empty cell, or for a tile
// that is already the top. `dealt` is not raised here, because returned tiles come this way too.
void MahjongController::AddTile(Tile* tile, int i, int j, int sort) {
    if (!tile || i < 0 || j < 0 || i >= static_cast<int>(tiles.size()) || j >= _sizeRow) return;
    int layer = sort;
    // A tile that is already the top must not be linked to itself, or a walk down through
    // GetHiddenTile would never end.
    if (Tile* top = TopTile(i, j); top && top != tile) {
        tile->HideTile(top);
        layer = top->layer + 1;
    } else if (!top) {
        // A tile returned onto an empty cell must not keep its old link: the tile it stood on may
        // be in the tray by now.
        tile->HideTile(nullptr);
    }
    tile->Init(layer, {i, j});
    tiles[static_cast<size_t>(i)][static_cast<size_t>(j)] = tile;
}

void MahjongController::ApplyCoverRule() {
    const int rows = static_cast<int>(tiles.size());
    auto layerAt = [this](int i, int j) {
        Tile* t = tiles[static_cast<size_t>(i)][static_cast<size_t>(j)].get();
        return t ? t->layer : 0;
    };
    // Layer 0 tells the rule that a cell is empty. The callback uses the tile unchecked, so it
    // relies on being called for filled cells alone.
    CoverRule::ApplyAll(rows, _sizeRow, layerAt, [this](int i, int j, bool covered) {
        Tile* t = tiles[static_cast<size_t>(i)][static_cast<size_t>(j)].get();
        if (covered) {
            t->Close();
        } else {
            t->Open();
        }
    });
}

void MahjongController::StartGame() {
    gameActive = true;
    if (deckContainer) deckContainer->StartGame();
    if (bonusManager) bonusManager->StartGame();
    if (boosterController) boosterController->StartGame();
    ApplyCoverRule();
    Subscribe();
    StartHint();
}

// Goes on with the grid as it stands, without InitField. EndGame has dropped the connections and
// the hint routine, so both are set up again.
void MahjongController::ReviveGame() {
    gameActive = true;
    if (deckContainer) deckContainer->ReviveGame();
    if (bonusManager) bonusManager->ReviveGame();
    if (boosterController) boosterController->ReviveGame();
    ApplyCoverRule();
    Subscribe();
    StartHint();
}

void MahjongController::EndGame(bool state) {
    gameActive = false;
    if (bonusManager) bonusManager->EndGame();
    gameConnections_.clear();
    // Listeners run with gameActive already false and the stage's connections dropped.
    OnGameEnded.Invoke(state);
    StopRoutine(hint_);
    hint_ = {};
}

// Adds six connections without clearing earlier ones, so an EndGame must lie between two calls, or
// one tap would be handled twice.
void MahjongController::Subscribe() {
    gameConnections_.push_back(Tile::OnTileSelected.Add(this, &MahjongController::OnTileSelected));
    gameConnections_.push_back(Tile::OnErasedTileSelected.Add(this, &MahjongController::OnErasedTileSelected));
    gameConnections_.push_back(DeckContainer::OnDeckFull.Add(this, &MahjongController::CheckGameFinish));
    gameConnections_.push_back(DeckContainer::OnComboCheckEnded.Add(this, &MahjongController::CheckGameFinish));
    gameConnections_.push_back(DeckContainer::OnTileReturning.Add(this, &MahjongController::OnTileReturning));
    gameConnections_.push_back(DeckContainer::OnTileErase.Add(this, &MahjongController::OnTileErase));
}

void MahjongController::OnTileSelected(int i, int j) {
    Tile* tile = TopTile(i, j);
    if (!tile || !deckContainer) return;
    // A refusal by the tray leaves the grid and the hint countdown as they were.
    if (!deckContainer->AddToRow(tile)) return;
    // The tile underneath becomes the top, or null when the cell is now empty. This comes before
    // the cover rule, which reads the grid.
    tiles[static_cast<size_t>(i)][static_cast<size_t>(j)] = tile->GetHiddenTile();
    ApplyCoverRule();
    helpTimer = maxHelpTimer;
}

// An erased tile is not in a cell, so the grid and the cover rule need no update.
void MahjongController::OnErasedTileSelected(Tile* tile) {
    if (deckContainer) deckContainer->AddToRow(tile);
}

void MahjongController::OnTileReturning(Tile* tile) {
    if (!tile) return;
    AddTile(tile, tile->vector.x, tile->vector.y, tile->layer);
    // The cover rule visits just the top tiles, so the tile that has been buried again is closed
    // by hand.
    if (Tile* below = tile->GetHiddenTile()) below->Close();
    ApplyCoverRule();
}

// Children being destroyed can still be in the list, and counting them would hold back the win.
int MahjongController::LiveChildCount() const {
    int n = 0;
    for (auto& child : transform.children())
        if (!child->IsDestroying()) ++n;
    return n;
}

void MahjongController::CheckGameFinish() {
    // The win is tested first, so a field without live children counts as cleared whatever
    // emptySpaces says.
    if (LiveChildCount() == 0) {
        EndGame(true);
        return;
    }
    if (deckContainer && deckContainer->emptySpaces <= 0) EndGame(false);
}

// Ends the stage directly: switched-off children still count in LiveChildCount, so CheckGameFinish
// would not see a win.
void MahjongController::DebugWin() {
    for (auto& child : transform.children()) child->SetActive(false);
    MahjongGameManager::gamesCount = 0;
    EndGame(true);
}

void MahjongController::StartHint() {
    StopRoutine(hint_);
    hint_ = StartRoutine(HintSequence());
}

Routine MahjongController::HintSequence() {
    // The keys are read once per start. If a tutorial is completed in mid-stage, hints begin with
    // the next StartGame or ReviveGame.
    if (!PrefStore::HasKey(PrefKeys::TutorComplete) || !PrefStore::HasKey(PrefKeys::TutorBoosterComplete)) co_return;
    for (;;) {
        helpTimer = maxHelpTimer;
        // OnTileSelected refills helpTimer during these waits: an accepted tap at 3 puts it back
        // to 10, so a hint needs about ten seconds without one.
        while (helpTimer > 0) {
            co_await Wait::Seconds(1);
            --helpTimer;
        }
        if (!gameActive) co_return;

        std::vector<Ref<Tile>> candidates;
        int searched = -1;
        // The children are read anew for each offset, since the field can change in the 0.1 s
        // between passes, while `searched` carries over. With 100 children the offsets run from 1
        // to 99, about 9.9 s before the search gives up.
        for (int offset = 1;; ++offset) {
            if (candidates.size() == 3) break;
            std::vector<Ref<Tile>> children;
            std::vector<HintSearch::Child> view;
            for (auto& child : transform.children()) {
                Tile* t = child->GetComponent<Tile>();
                children.push_back(t);
                view.push_back({t && t->IsOpened(), t ? t->value : -1});
            }
            candidates.clear();
            for (int k : HintSearch::Pass(view, offset, searched))
                candidates.push_back(children[static_cast<size_t>(k)]);
            co_await Wait::Seconds(0.1);
            if (HintSearch::GivesUpAfter(offset, transform.childCount())) break;
        }

        if (candidates.size() == 3) {
            ++hintsShown_;
            for (int pulse = 0; pulse < 2; ++pulse) {
                // Tested again before each scaling, because a tile can be taken, erased or
                // destroyed during the 0.3 s waits.
                auto usable = [](const Ref<Tile>& t) { return t && t->IsOpened() && !t->erased; };
                for (auto& t : candidates) {
                    if (!usable(t)) break;
                    Tweening::Scale(t->transform, {1.1f, 1.1f, 1}, 0.3f);
                }
                co_await Wait::Seconds(0.3);
                for (auto& t : candidates) {
                    if (!usable(t)) break;
                    Tweening::Scale(t->transform, Vector3::one(), 0.3f);
                }
                co_await Wait::Seconds(0.3);
            }
        }
    }
}

void MahjongController::Inspect(nlohmann::json& out) const {
    auto grid = nlohmann::json::array();
    for (auto& row : tiles) {
        auto r = nlohmann::json::array();
        for (auto& t : row) r.push_back(t ? nlohmann::json(t->gameObject.Path()) : nlohmann::json(nullptr));
        grid.push_back(r);
    }
    out["tiles"] = grid;
    out["deckContainer"] = deckContainer ? nlohmann::json(deckContainer->gameObject.Path()) : nlohmann::json(nullptr);
    out["bonusManager"] = bonusManager ? nlohmann::json(bonusManager->gameObject.Path()) : nlohmann::json(nullptr);
    out["boosterController"] = boosterController ? nlohmann::json(boosterController->gameObject.Path())
                                                 : nlohmann::json(nullptr);
    out["_sizeRow"] = _sizeRow;
    out["helpTimer"] = helpTimer;
    out["maxHelpTimer"] = maxHelpTimer;
    out["gameActive"] = gameActive;
    // Where this stage's tiles are: in the cells' stacks, in the tray, erased, cleared.
    int onField = 0, inTray = 0, erased = 0;
    // The bound on `dealt` ends the walk if the links ever form a ring: with 3 tiles dealt the
    // count stops at 4, which also shows that something is wrong.
    for (auto& row : tiles)
        for (auto& top : row)
            for (Tile* t = top.get(); t && onField <= dealt; t = t->GetHiddenTile()) ++onField;
    if (deckContainer) {
        for (auto& t : deckContainer->tiles) inTray += t ? 1 : 0;
        for (auto& stack : deckContainer->tilesErase)
            for (auto& t : stack) erased += t ? 1 : 0;
    }
    out["dealt"] = dealt;
    out["onField"] = onField;
    out["inTray"] = inTray;
    out["erased"] = erased;
    out["cleared"] = deckContainer ? deckContainer->cleared : 0;
}
