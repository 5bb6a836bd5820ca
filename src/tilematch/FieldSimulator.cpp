/*
 * Plays a stage as plain data, to plan deals and to find out whether they can be cleared. PlanDeal
 * lists the tiles from the bottom up, FromPlan stacks them into cells, and Take and the boosters
 * move tile indices between cells, tray and erased stacks. top_ holds the upper tile of each cell,
 * and each tile links to the one below it. tray_ and trayTiles_ change together, faces in one and
 * indices in the other, and the tray stays packed to the left. The greedy player and the search
 * judge a board by playing it on through Take.
 */
#include "tilematch/FieldSimulator.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "engine/platform/Rng.h"
#include "tilematch/CoverRule.h"
#include "tilematch/FieldRules.h"
#include "tilematch/TrayRules.h"

std::vector<FieldSimulator::Dealt> FieldSimulator::PlanDeal(const Fields& layout, int faces, int day,
                                                            const Range& range) {
    std::vector<Dealt> plan;
    Fields field = layout;
    // `range` excludes its upper end. Cells are drawn at random within a pass while faces go out
    // in threes, and `placed` carries over: after a first pass of four tiles, the fourth tile's
    // face also goes to the first two of the next pass.
    int face = range(1, faces + 1), placed = 0;
    std::vector<FieldRules::CellPick> picks;
    for (int p = 1; p <= FieldRules::kLayerPasses; ++p) {
        picks.clear();
        FieldRules::CollectPass(field, p, picks);
        while (!picks.empty()) {
            const int k = range(0, static_cast<int>(picks.size()));
            const auto pick = picks[static_cast<size_t>(k)];
            picks.erase(picks.begin() + k);
            plan.push_back({pick.row, pick.column, pick.sourceLayer, face});
            if (++placed == 3) {
                placed = 0;
                // With a single face the redraw could never end, so the face stays.
                if (faces > 1) {
                    int next = face;
                    while (next == face) next = range(1, faces + 1);
                    face = next;
                }
            }
        }
    }
    const int n = static_cast<int>(plan.size());
    // One swap per day. Swapping keeps the number of tiles of each face, so the triples still add
    // up; when a and b coincide, nothing changes.
    for (int d = 0; d < day && n > 0; ++d) {
        const int a = range(0, n), b = range(0, n);
        std::swap(plan[static_cast<size_t>(a)].value, plan[static_cast<size_t>(b)].value);
    }
    return plan;
}

FieldSimulator FieldSimulator::FromPlan(const std::vector<Dealt>& plan, int columns) {
    FieldSimulator sim;
    sim.rows_ = FieldRules::kMaxRows;
    sim.columns_ = columns;
    sim.top_.assign(static_cast<size_t>(sim.rows_ * sim.columns_), -1);
    for (const Dealt& d : plan) {
        // Tiles outside the grid are dropped and do not count in remaining_.
        if (d.row < 0 || d.column < 0 || d.row >= sim.rows_ || d.column >= sim.columns_) continue;
        SimTile t;
        t.row = d.row;
        t.column = d.column;
        int& top = sim.TopAt(d.row, d.column);
        t.below = top;
        // The source layer counts only for the first tile of a cell; later ones stand one higher
        // each. A cell of 2.5 has source layers 1, 1 and 5 but layers 1, 2 and 3, while a lone 0.5
        // stands on layer 5.
        t.layer = top >= 0 ? sim.tiles_[static_cast<size_t>(top)].layer + 1 : d.sourceLayer;
        t.value = d.value;
        top = static_cast<int>(sim.tiles_.size());
        sim.tiles_.push_back(t);
    }
    sim.remaining_ = static_cast<int>(sim.tiles_.size());
    return sim;
}

std::vector<FieldSimulator::Dealt> FieldSimulator::PlanClearableDeal(const Fields& layout, int faces, int day,
                                                                     const Range& range, int& redeals) {
    std::vector<Dealt> plan;
    redeals = 0;
    for (int attempt = 0; attempt < kDealAttempts; ++attempt) {
        plan = PlanDeal(layout, faces, day, range);
        if (plan.size() % 3 != 0) break;  // no deal of such a layout can be cleared
        const FieldSimulator sim = FromPlan(plan, FieldRules::RowLength(layout));
        FieldSimulator greedy = sim;
        // The greedy run follows a single line of play, so it goes before the branching search, on
        // a copy because it uses the board up. A search result above 0 can also mean that the
        // budget ran out, so a rejected deal is not proven impossible.
        if (greedy.PlayGreedy() || sim.SearchBest(kDealSearchBudget) == 0) return plan;
        ++redeals;
    }
    // After kDealAttempts rejections the last plan is returned all the same; the caller can tell
    // by redeals.
    return plan;
}

// Deals without checking that the board can be cleared.
FieldSimulator FieldSimulator::Deal(const Fields& layout, int faces, int day, Rng& rng) {
    return FromPlan(PlanDeal(layout, faces, day, [&rng](int lo, int hi) { return rng.Range(lo, hi); }),
                    FieldRules::RowLength(layout));
}

int FieldSimulator::LayerAt(int i, int j) const {
    const int t = top_[static_cast<size_t>(i * columns_ + j)];
    return t >= 0 ? tiles_[static_cast<size_t>(t)].layer : 0;
}

// The top of an erased stack is free whatever lies on the field. Any other tile has to be the top
// of its cell and uncovered, which rules out tiles in the tray.
bool FieldSimulator::IsFree(int index) const {
    for (const auto& stack : erased_)
        if (!stack.empty() && stack.front() == index) return true;
    const SimTile& t = tiles_[static_cast<size_t>(index)];
    if (top_[static_cast<size_t>(t.row * columns_ + t.column)] != index) return false;
    return !CoverRule::IsCovered(rows_, columns_, t.row, t.column, [this](int i, int j) { return LayerAt(i, j); });
}

std::vector<int> FieldSimulator::FreeTiles() const {
    std::vector<int> free;
    for (int c = 0; c < rows_ * columns_; ++c) {
        const int t = top_[static_cast<size_t>(c)];
        if (t >= 0 && !CoverRule::IsCovered(rows_, columns_, c / columns_, c % columns_,
                                            [this](int i, int j) { return LayerAt(i, j); }))
            free.push_back(t);
    }
    for (const auto& stack : erased_)
        if (!stack.empty()) free.push_back(stack.front());
    return free;
}

// Expects a tile that IsFree accepts and does not test it. False means the tray was full and
// nothing changed. remaining_ drops only when a triple clears, since tiles in the tray still
// count.
bool FieldSimulator::Take(int index) {
    if (empty_ == 0) return false;
    SimTile& t = tiles_[static_cast<size_t>(index)];
    bool fromStack = false;
    for (auto& stack : erased_) {
        if (!stack.empty() && stack.front() == index) {
            stack.erase(stack.begin());
            fromStack = true;
            break;
        }
    }
    if (!fromStack) top_[static_cast<size_t>(t.row * columns_ + t.column)] = t.below;

    bool shifts = false;
    const int target = TrayRules::TargetSlot(tray_, empty_, t.value, shifts);
    if (shifts) {
        // Runs from the right so that no slot is overwritten before it is copied. The last slot is
        // empty at this point, because the tray is packed and empty_ is above 0.
        for (int s = kSlots - 2; s >= target; --s) {
            tray_[static_cast<size_t>(s) + 1] = tray_[static_cast<size_t>(s)];
            trayTiles_[static_cast<size_t>(s) + 1] = trayTiles_[static_cast<size_t>(s)];
        }
    }
    tray_[static_cast<size_t>(target)] = t.value;
    trayTiles_[static_cast<size_t>(target)] = index;
    --empty_;
    const int i = TrayRules::FindTriple(tray_);
    if (i >= 0) {
        // Closes the gap. If a 4 is shifted into slot 2 of 4 4 7, the tray reads 4 4 4 7, i is 0,
        // and the 7 moves to slot 0 with zeros behind it.
        for (size_t s = static_cast<size_t>(i); s + 3 < tray_.size(); ++s) {
            tray_[s] = tray_[s + 3];
            trayTiles_[s] = trayTiles_[s + 3];
        }
        for (size_t s = tray_.size() - 3; s < tray_.size(); ++s) {
            tray_[s] = 0;
            trayTiles_[s] = -1;
        }
        empty_ += 3;
        remaining_ -= 3;
    }
    return true;
}

bool FieldSimulator::UseBoomerang() {
    // In a packed tray the last tile sits at the number of occupied slots minus one; -1 means the
    // tray is empty.
    const int r = kSlots - empty_ - 1;
    if (r < 0) return false;
    const int index = trayTiles_[static_cast<size_t>(r)];
    tray_[static_cast<size_t>(r)] = 0;
    trayTiles_[static_cast<size_t>(r)] = -1;
    ++empty_;
    SimTile& t = tiles_[static_cast<size_t>(index)];
    int& top = TopAt(t.row, t.column);
    // Back on top of whatever the cell holds now; on an empty cell it stands alone.
    t.below = top;
    if (top >= 0) t.layer = tiles_[static_cast<size_t>(top)].layer + 1;
    top = index;
    return true;
}

bool FieldSimulator::UseEraser() {
    if (empty_ == kSlots) return false;
    int taken = 0;
    // Taking from the right keeps the rest packed: of slots 0 to 4 it takes 4, 3 and 2. Each tile
    // goes to the front of its slot's stack, the end that IsFree and Take look at.
    for (int s = kSlots - 1; s >= 0 && taken < 3; --s) {
        const int index = trayTiles_[static_cast<size_t>(s)];
        if (index < 0) continue;
        tray_[static_cast<size_t>(s)] = 0;
        trayTiles_[static_cast<size_t>(s)] = -1;
        auto& stack = erased_[static_cast<size_t>(s)];
        stack.insert(stack.begin(), index);
        ++taken;
    }
    empty_ += taken;
    return true;
}

bool FieldSimulator::UseShuffle(int faces, const Range& range) {
    std::map<int, int> held;
    for (int v : tray_)
        if (v > 0) ++held[v];
    std::vector<bool> inTray(tiles_.size(), false);
    for (int t : trayTiles_)
        if (t >= 0) inTray[static_cast<size_t>(t)] = true;
    // Tiles still to clear outside the tray: on the field (covered ones too) and erased.
    std::vector<bool> alive(tiles_.size(), false);
    // Cleared tiles stay in tiles_, but no cell or stack leads to them any more, so they get no
    // new face.
    for (int c = 0; c < rows_ * columns_; ++c)
        for (int t = top_[static_cast<size_t>(c)]; t >= 0; t = tiles_[static_cast<size_t>(t)].below)
            alive[static_cast<size_t>(t)] = true;
    for (const auto& stack : erased_)
        for (int t : stack) alive[static_cast<size_t>(t)] = true;
    std::vector<int> outside;
    for (size_t k = 0; k < tiles_.size(); ++k)
        if (alive[k] && !inTray[k]) outside.push_back(static_cast<int>(k));

    size_t next = 0;
    // The triples begin with the highest face, as in FieldController::Redeal.
    int face = faces, placed = 0;
    auto place = [&](int value) {
        if (next < outside.size()) tiles_[static_cast<size_t>(outside[next++])].value = value;
    };
    // A face held twice gets one more tile, a face held once gets two. Tiles are used in index
    // order, so the earliest spawned come first.
    for (auto& [value, count] : held)
        for (int k = count; k < 3; ++k) place(value);
    while (next < outside.size()) {
        place(face);
        if (++placed == 3) {
            placed = 0;
            int again = face;
            while (faces > 1 && again == face) again = range(1, faces + 1);
            face = again;
        }
    }
    return true;
}

int FieldSimulator::TrayCount(int value) const {
    return static_cast<int>(std::count(tray_.begin(), tray_.end(), value));
}

// Faces of field tiles and the links below them are left out because Take never changes them;
// hashes therefore compare only within one search. The marker before each erased stack keeps the
// contents of neighbouring stacks apart.
uint64_t FieldSimulator::Hash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 1099511628211ull;
    };
    for (int t : top_) mix(static_cast<uint64_t>(t + 1));
    for (int v : tray_) mix(static_cast<uint64_t>(v));
    for (const auto& stack : erased_) {
        mix(0xE5);
        for (int t : stack) mix(static_cast<uint64_t>(t + 1));
    }
    return h;
}

int FieldSimulator::GreedyChoice() const {
    std::vector<int> free = FreeTiles();
    if (free.empty()) return -1;
    // Ties go to the earlier tile of FreeTiles. A negative score is never chosen: with two or
    // fewer empty slots, a face absent from the tray with one free copy scores 10 - 50 = -40. If
    // nothing else is free the answer is -1.
    int best = -1, bestScore = -1;
    for (int t : free) {
        const int v = tiles_[static_cast<size_t>(t)].value;
        int freeSame = 0;
        for (int u : free)
            if (tiles_[static_cast<size_t>(u)].value == v) ++freeSame;
        const int inTray = TrayCount(v);
        // A third copy clears; a face that cannot be completed from the free tiles waits.
        int score = inTray * 100 + std::min(freeSame, 3) * 10;
        // freeSame includes the tile itself. Two in the tray and one free give 210; one in the
        // tray and one free give 110, or 60 when slots are short.
        if (inTray + freeSame < 3 && empty_ <= 2) score -= 50;
        if (score > bestScore) {
            bestScore = score;
            best = t;
        }
    }
    return best;
}

// Ends because a taken tile never returns to the field. False also covers a board where
// GreedyChoice picks nothing.
bool FieldSimulator::PlayGreedy() {
    while (!Won() && !Lost()) {
        const int t = GreedyChoice();
        if (t < 0 || !Take(t)) return false;
    }
    return Won();
}

// One slot left and the greedy tile would not clear a triple with it.
bool FieldSimulator::AboutToFill() const {
    if (empty_ > 1) return false;
    const int t = GreedyChoice();
    return t < 0 || TrayCount(tiles_[static_cast<size_t>(t)].value) < 2;
}

bool FieldSimulator::PlayGreedyWithBoosters(Stock& stock, int faces, const Range& range) {
    int& eraser = stock.eraser;
    int& shuffle = stock.shuffle;
    int& boomerang = stock.boomerang;
    while (!Won() && !Lost()) {
        // The eraser goes first and frees up to three slots. A shuffle frees none, so if the tray
        // is still about to fill, the boomerang follows in the same turn. When no booster applies,
        // the greedy tile is taken anyway.
        if (AboutToFill()) {
            if (eraser > 0 && UseEraser()) {
                --eraser;
                continue;
            }
            if (shuffle > 0 && UseShuffle(faces, range)) {
                --shuffle;
                if (!AboutToFill()) continue;
            }
            if (boomerang > 0 && UseBoomerang()) {
                --boomerang;
                continue;
            }
        }
        const int t = GreedyChoice();
        if (t < 0 || !Take(t)) return false;
    }
    return Won();
}

// The budget counts boards visited in the whole search, not its depth. The answer is the fewest
// tiles found left outside the tray, 0 for a cleared board.
int FieldSimulator::SearchBest(int nodeBudget) const {
    int budget = nodeBudget;
    std::unordered_set<uint64_t> seen;
    seen.reserve(static_cast<size_t>(std::max(0, nodeBudget)));
    return Search(budget, seen);
}

int FieldSimulator::Search(int& budget, std::unordered_set<uint64_t>& seen) const {
    if (Won()) return 0;
    // remaining_ includes the tray, so its tiles are taken off to leave those on the field and in
    // the erased stacks.
    const int fieldLeft = remaining_ - (kSlots - empty_);
    if (Lost() || budget <= 0) return fieldLeft;
    --budget;
    // A board reached again by another order of moves is not opened twice, though the visit still
    // costs budget.
    if (!seen.insert(Hash()).second) return fieldLeft;

    std::vector<int> free = FreeTiles();
    // Faces with more copies in the tray come first, so moves that clear a triple are tried before
    // the budget runs low.
    std::sort(free.begin(), free.end(), [this](int a, int b) {
        return TrayCount(tiles_[static_cast<size_t>(a)].value) > TrayCount(tiles_[static_cast<size_t>(b)].value);
    });
    int best = fieldLeft;
    for (int t : free) {
        // Each branch plays on its own copy, so no move has to be taken back.
        FieldSimulator next = *this;
        if (!next.Take(t)) continue;
        best = std::min(best, next.Search(budget, seen));
        if (best == 0 || budget <= 0) break;
    }
    return best;
}
