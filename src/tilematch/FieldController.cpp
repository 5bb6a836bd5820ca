/*
 * Turns a layout into dropped tiles with faces and deals new faces on a shuffle request. StartGame
 * picks the layout, measures the tile, centres the field and starts BuildSequence, which spawns
 * the planned tiles over several frames and then lets the MahjongController begin. ReviveGame
 * takes up the event subscriptions that EndGame dropped, without building anything. The first deal
 * comes whole from FieldSimulator, whereas Redeal works through Deal and its running counters,
 * placedCounter and currentTileType. shuffleProcess keeps two re-deals from running at once.
 */
#include "tilematch/FieldController.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Random.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "shell/PrefKeys.h"
#include "shell/Tweening.h"
#include "tilematch/BoosterController.h"
#include "tilematch/DeckContainer.h"
#include "tilematch/FieldLoader.h"
#include "tilematch/FieldRules.h"
#include "tilematch/FieldSimulator.h"
#include "tilematch/MahjongController.h"
#include "tilematch/Tile.h"

namespace {
// A short drop with a fade: from high up a tile would cross the top bar and the meter.
constexpr float kDropHeight = 0.6f;
// Has to stay below the 0.5 s that BuildSequence waits after the last spawn, or play would begin
// with a tile still falling.
constexpr float kDropSeconds = 0.45f;
constexpr float kShuffleShift = 15;
}  // namespace

void FieldController::Awake() {
    if (!mahjongController) mahjongController = GetComponent<MahjongController>();
    if (!fieldLoader) fieldLoader = GetComponent<FieldLoader>();
    // Taken before CentreOn first moves the field. Centring starts from this position, so offsets
    // do not add up from stage to stage.
    restingPosition_ = transform.localPosition;
}

// EndGame has to come between two calls: with double subscriptions one shuffle request would be
// answered twice, the second time with a denial because shuffleProcess is already set.
void FieldController::Subscribe() {
    gameConnections_.push_back(BoosterController::OnShuffleRequested.Add(this, &FieldController::RespawnTiles));
    gameConnections_.push_back(MahjongController::OnGameEnded.Add(this, &FieldController::EndGame));
}

// Faces run from 1 to maxTileType - 1, since the upper end of the draw is exclusive: 10 sprites
// give faces 1 to 9. CentreOn and the build read these values, so StartGame measures first.
void FieldController::MeasureTile() {
    tileSizeHalf = tileTemplate.Size() * 0.5f;
    placedCounter = 0;
    maxTileType = static_cast<int>(tileSprites.size());
    currentTileType = Random::Range(1, maxTileType);
}

void FieldController::StartGame() {
    std::vector<Transform*> old;
    for (auto& child : transform.children()) old.push_back(&child->transform);
    for (Transform* t : old) {
        Tweening::Scale(*t, Vector3::zero(), 0.19f);
        GameObject::Destroy(&t->gameObject, 0.2f);
    }
    tutorLevel = PrefStore::GetInt(PrefKeys::TutorMahjongLevel, 0);
    Subscribe();
    // Until both tutorials are done the easy layouts come in order. The level is saved as soon as
    // it is used, not when the stage is won: a stored 0 loads easy layout 0 and leaves 1 for the
    // next start.
    if (PrefStore::HasKey(PrefKeys::TutorComplete) && PrefStore::HasKey(PrefKeys::TutorBoosterComplete)) {
        field = fieldLoader ? fieldLoader->LoadField() : FieldRules::BuiltInField();
    } else {
        field = fieldLoader ? fieldLoader->LoadEasyField(tutorLevel) : FieldRules::BuiltInField();
        ++tutorLevel;
        PrefStore::SetInt(PrefKeys::TutorMahjongLevel, tutorLevel);
    }
    if (mahjongController) mahjongController->InitField(FieldRules::RowLength(field));
    MeasureTile();
    if (maxTileType < 3) Log::Error("Tile faces: fewer than two faces to deal");
    CentreOn(field);
    StartRoutine(BuildSequence());
}

void FieldController::ReviveGame() {
    Subscribe();
    tutorLevel = PrefStore::GetInt(PrefKeys::TutorMahjongLevel, 0);
    MeasureTile();
    if (mahjongController) mahjongController->ReviveGame();
}

void FieldController::EndGame(bool state) { gameConnections_.clear(); }

void FieldController::RespawnTiles() {
    if (shuffleProcess) {
        BoosterController::OnShuffleDenied.Invoke();
        return;
    }
    shuffleProcess = true;
    BoosterController::OnShuffleActive.Invoke();
    StartRoutine(Redeal());
}

// Keeps the layout's occupied cells centred on where the field rests in the scene.
void FieldController::CentreOn(const Fields& layout) {
    // AllPicks leaves the layout's numbers intact for the build. maxI stays -1 when no cell holds
    // a tile.
    int minI = 1 << 20, maxI = -1, minJ = 1 << 20, maxJ = -1;
    for (auto& pick : FieldRules::AllPicks(layout, layersCount)) {
        minI = std::min(minI, pick.row);
        maxI = std::max(maxI, pick.row);
        minJ = std::min(minJ, pick.column);
        maxJ = std::max(maxJ, pick.column);
    }
    if (maxI < 0) {
        transform.localPosition = restingPosition_;
        return;
    }
    const Vector3 s = transform.localScale;
    // SpawnTile puts column j at tileSizeHalf.x * (j + 1), so the middle of columns 0 to 6 lies at
    // (0 + 6) / 2 + 1 = 4 half tiles. The offset is scaled because tiles are placed in the field's
    // own space, localPosition in its parent's.
    const float cx = tileSizeHalf.x * (static_cast<float>(minJ + maxJ) / 2 + 1);
    const float cy = -tileSizeHalf.y * (static_cast<float>(minI + maxI) / 2 + 1);
    transform.localPosition = restingPosition_ - Vector3{cx * s.x, cy * s.y, 0};
}

std::vector<FieldSimulator::Dealt> FieldController::PlanDeal(const Fields& layout, int day) {
    const auto range = [](int lo, int hi) { return Random::Range(lo, hi); };
    // redeals comes back as the number of rejected deals. A tile count that is not a multiple of
    // three stops the planning at once with redeals at 0, so it gives no warning.
    auto plan = FieldSimulator::PlanClearableDeal(layout, std::max(1, maxTileType - 1), day, range, redeals);
    if (redeals >= FieldSimulator::kDealAttempts)
        Log::Warning("Field: no deal found that the search clears; dealing the last one");
    return plan;
}

Routine FieldController::BuildSequence() {
    building_ = true;
    built_.clear();
    const int days = PrefStore::GetInt(PrefKeys::Day, 0);
    // The faces are planned before the tiles drop: a deal that no player could clear is dealt again.
    const std::vector<FieldSimulator::Dealt> plan = PlanDeal(field, days);
    std::vector<FieldRules::CellPick> picks;
    // Counts the cells of `field` down in place, so the plan has to be made before this loop.
    for (int p = 1; p <= layersCount; ++p) FieldRules::CollectPass(field, p, picks);
    for (const FieldSimulator::Dealt& d : plan) {
        if (Tile* t = SpawnTile(d.row, d.column, d.sourceLayer)) {
            const Sprite* image = d.value >= 0 && d.value < static_cast<int>(tileSprites.size())
                                      ? tileSprites[static_cast<size_t>(d.value)]
                                      : nullptr;
            t->SetValue(d.value, image);
            built_.push_back(t);
        }
        for (int f = 0; f < framesPerTile; ++f) co_await Wait::Frame();
    }
    co_await Wait::Seconds(0.5);
    building_ = false;
    if (mahjongController) mahjongController->StartGame();
}

// Cells lie half a tile apart, so tiles in neighbouring cells overlap. The tile starts kDropHeight
// above its cell and the tween takes exactly that off again. Calls come in plan order, the lower
// tiles of a cell first.
Tile* FieldController::SpawnTile(int i, int j, int sourceLayer) {
    GameObject* g = tileTemplate.Instantiate(transform);
    Tile* tile = g->GetComponent<Tile>();
    if (!tile) return nullptr;
    tile->offsetMod = tileTemplate.offsetMod;
    g->transform.localPosition = {tileSizeHalf.x * static_cast<float>(j + 1),
                                  -tileSizeHalf.y * static_cast<float>(i + 1) + kDropHeight, 0};
    if (mahjongController) {
        mahjongController->AddTile(tile, i, j, sourceLayer);
        ++mahjongController->dealt;
    }
    Tweening::LocalMove(g->transform, g->transform.localPosition - Vector3{0, kDropHeight, 0}, kDropSeconds);
    tile->FadeIn(kDropSeconds * 0.7f);
    return tile;
}

int FieldController::DrawNextFace(int previous) {
    // With fewer than two faces the loop below could not end, so the previous face is kept.
    if (maxTileType - 1 < 2) return std::max(1, previous);
    int face = previous;
    while (face == previous) face = Random::Range(1, maxTileType);
    return face;
}

void FieldController::Deal(Tile& tile) {
    const Sprite* image = currentTileType >= 0 && currentTileType < static_cast<int>(tileSprites.size())
                              ? tileSprites[static_cast<size_t>(currentTileType)]
                              : nullptr;
    tile.SetValue(currentTileType, image);
    if (++placedCounter >= 3) {
        currentTileType = DrawNextFace(currentTileType);
        placedCounter = 0;
    }
}

// Takes Redeal's sideways shift off the present position, so the outward flight must be over:
// started midway, the tile would land off its cell.
void FieldController::PlaceBack(Tile& tile) {
    Tweening::LocalMove(tile.transform, tile.transform.localPosition - Vector3{kShuffleShift, 0, 0}, 0.6f);
    Deal(tile);
}

Routine FieldController::Redeal() {
    Ref<DeckContainer> deck = mahjongController ? mahjongController->deckContainer.get() : nullptr;
    // Only occupied slots count: an empty slot's 0 is not a face to complete.
    std::map<int, int> inTray;
    std::set<const Tile*> held;
    if (deck) {
        for (auto& p : deck->tilePositions)
            if (p.x > 0) ++inTray[p.x];
        for (auto& t : deck->tiles)
            if (t) held.insert(t.get());
    }
    // Every tile but the tray's is dealt again, picked by what it is rather than by its place among
    // the field's children: a tray tile dealt a new face would leave its triple broken.
    std::vector<Ref<Tile>> outside;
    for (auto& child : transform.children()) {
        if (child->IsDestroying()) continue;
        Tile* t = child->GetComponent<Tile>();
        if (t && !held.count(t)) outside.push_back(t);
    }

    // Last child first, one tile a frame. The Refs are tested again before use because a tile can
    // vanish during the waits.
    for (auto it = outside.rbegin(); it != outside.rend(); ++it) {
        if (*it)
            Tweening::LocalMove((*it)->transform, (*it)->transform.localPosition + Vector3{kShuffleShift, 0, 0}, 0.6f);
        co_await Wait::Frame();
    }
    co_await Wait::Seconds(0.6);

    size_t next = 0;
    auto placeNext = [&]() {
        while (next < outside.size() && !outside[next]) ++next;
        if (next < outside.size()) PlaceBack(*outside[next++]);
    };
    // Completes the faces held in the tray: 2 held need 1 more, 1 needs 2, and 0 or 3 need none.
    // With at most two tiles per face, Deal never counts to three here and so keeps the loop's
    // face. Face 0 deals nothing and only clears placedCounter.
    for (int f = 0; f < maxTileType; ++f) {
        currentTileType = f;
        // Each held face gets the tiles that make its count whole triples again.
        const int have = inTray.count(f) ? inTray[f] : 0;
        for (int need = (3 - have % 3) % 3; need > 0; --need) placeNext();
        placedCounter = 0;
    }
    // The rest is dealt in triples, beginning with the highest face.
    currentTileType = std::max(1, maxTileType - 1);
    while (next < outside.size()) {
        placeNext();
        co_await Wait::Frame();
        co_await Wait::Frame();
    }
    if (deck) deck->ReadTiles();
    co_await Wait::Seconds(0.6);
    // Held until the last tile has flown back, since a new shuffle would measure from a tile in
    // flight.
    shuffleProcess = false;
    BoosterController::OnBoosterEnd.Invoke();
}

void FieldController::Inspect(nlohmann::json& out) const {
    out["tileTemplate"] = tileTemplate.body ? nlohmann::json(tileTemplate.body->name) : nlohmann::json(nullptr);
    auto rows = nlohmann::json::array();
    // Once the stage is built these are the counted-down cells, not the loaded numbers.
    for (auto& r : field.rows) rows.push_back({{"items", r.items}});
    out["field"] = {{"rows", rows}};
    auto sprites = nlohmann::json::array();
    for (auto* s : tileSprites) sprites.push_back(s ? nlohmann::json(s->name) : nlohmann::json(nullptr));
    out["tileSprites"] = sprites;
    out["placedCounter"] = placedCounter;
    out["maxTileType"] = maxTileType;
    out["currentTileType"] = currentTileType;
    out["layersCount"] = layersCount;
    out["tileSizeHalf"] = {tileSizeHalf.x, tileSizeHalf.y};
    out["mahjongController"] = mahjongController ? nlohmann::json(mahjongController->gameObject.Path())
                                                 : nlohmann::json(nullptr);
    out["shuffleProcess"] = shuffleProcess;
    out["tutorLevel"] = tutorLevel;
    out["redeals"] = redeals;
}
