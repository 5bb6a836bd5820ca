/*
 * Plays a stage on tile indexes alone. Deal fills tiles_ and links each cell's stack through
 * below, with top_ naming the uppermost tile. Take puts a tile's face in the tray and exposes the
 * tile under it; tiles_ keeps its entries, so indexes stay valid. PlayGreedy changes this object,
 * while SearchBest tries its moves on copies.
 */
#include "tilematch/FieldSimulator.h"

#include <algorithm>
#include <unordered_set>

#include "engine/platform/Rng.h"
#include "tilematch/CoverRule.h"
#include "tilematch/FieldRules.h"
#include "tilematch/TrayRules.h"

FieldSimulator FieldSimulator::Deal(const Fields& layout, int faces, int day, Rng& rng) {
    FieldSimulator sim;
    sim.rows_ = FieldRules::kMaxRows;
    sim.columns_ = FieldRules::RowLength(layout);
    // One entry per cell, row by row, -1 when empty; all kMaxRows rows are set up even for a
    // shorter layout.
    sim.top_.assign(static_cast<size_t>(sim.rows_ * sim.columns_), -1);
    Fields field = layout;
    int face = rng.Range(1, faces + 1), placed = 0;
    std::vector<FieldRules::CellPick> picks;
    for (int p = 1; p <= FieldRules::kLayerPasses; ++p) {
        picks.clear();
        FieldRules::CollectPass(field, p, picks);
        while (!picks.empty()) {
            const int k = rng.Range(0, static_cast<int>(picks.size()));
            const auto pick = picks[static_cast<size_t>(k)];
            picks.erase(picks.begin() + k);
            // Drops cells outside the grid, which only a layout that fails Validate can have.
            if (pick.row >= sim.rows_ || pick.column >= sim.columns_) continue;
            SimTile t;
            t.row = pick.row;
            t.column = pick.column;
            // A reference into top_: its old value has to be read for below and layer before the
            // new index goes in.
            int& top = sim.top_[static_cast<size_t>(pick.row * sim.columns_ + pick.column)];
            t.below = top;
            // A tile on another is one layer higher; only the lowest takes sourceLayer. A cell of
            // 2.5 gives layers 1, 2 and 3, while 0.5 alone gives layer 5.
            t.layer = top >= 0 ? sim.tiles_[static_cast<size_t>(top)].layer + 1 : pick.sourceLayer;
            t.value = face;
            if (++placed == 3) {
                placed = 0;
                // With a single face there is no other to draw, and the loop would not end.
                if (faces > 1) {
                    int next = face;
                    while (next == face) next = rng.Range(1, faces + 1);
                    face = next;
                }
            }
            top = static_cast<int>(sim.tiles_.size());
            sim.tiles_.push_back(t);
        }
    }
    const int n = static_cast<int>(sim.tiles_.size());
    for (int d = 0; d < day && n > 0; ++d) {
        const int a = rng.Range(0, n), b = rng.Range(0, n);
        std::swap(sim.tiles_[static_cast<size_t>(a)].value, sim.tiles_[static_cast<size_t>(b)].value);
    }
    sim.remaining_ = n;
    return sim;
}

// 0 stands for an empty cell. The position must lie inside the grid; it is not checked.
int FieldSimulator::LayerAt(int i, int j) const {
    const int t = top_[static_cast<size_t>(i * columns_ + j)];
    return t >= 0 ? tiles_[static_cast<size_t>(t)].layer : 0;
}

// A buried or already taken tile is not its cell's top, so it fails before the cover rule is
// asked.
bool FieldSimulator::IsFree(int index) const {
    const SimTile& t = tiles_[static_cast<size_t>(index)];
    if (top_[static_cast<size_t>(t.row * columns_ + t.column)] != index) return false;
    return !CoverRule::IsCovered(rows_, columns_, t.row, t.column, [this](int i, int j) { return LayerAt(i, j); });
}

std::vector<int> FieldSimulator::FreeTiles() const {
    std::vector<int> free;
    for (int c = 0; c < rows_ * columns_; ++c) {
        const int t = top_[static_cast<size_t>(c)];
        if (t >= 0 && IsFree(t)) free.push_back(t);
    }
    return free;
}

// Does not check that the tile is free; the players here choose from FreeTiles. A refused tile
// leaves the grid unchanged.
bool FieldSimulator::Take(int index) {
    SimTile& t = tiles_[static_cast<size_t>(index)];
    const int before = empty_;
    if (!TrayRules::AddAndClear(tray_, empty_, t.value)) return false;
    top_[static_cast<size_t>(t.row * columns_ + t.column)] = t.below;
    // A plain add uses up a slot, so more empty slots than before means three tiles cleared: with
    // 5 empty, a third copy makes it 4, then 7.
    if (empty_ > before) remaining_ -= 3;
    return true;
}

int FieldSimulator::TrayCount(int value) const {
    return static_cast<int>(std::count(tray_.begin(), tray_.end(), value));
}

// Tops and tray are enough to tell states of one deal apart, since a top fixes the stack below it.
// The order of the tray slots counts too.
uint64_t FieldSimulator::Hash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 1099511628211ull;
    };
    // The + 1 turns the -1 of an empty cell into 0.
    for (int t : top_) mix(static_cast<uint64_t>(t + 1));
    for (int v : tray_) mix(static_cast<uint64_t>(v));
    return h;
}

// Tray copies outweigh free ones: two in the tray and one free score 210, none in the tray and
// three free score 30. The tile itself counts in freeSame.
int FieldSimulator::GreedyChoice() const {
    std::vector<int> free = FreeTiles();
    if (free.empty()) return -1;
    int best = -1, bestScore = -1;
    for (int t : free) {
        const int v = tiles_[static_cast<size_t>(t)].value;
        int freeSame = 0;
        for (int u : free)
            if (tiles_[static_cast<size_t>(u)].value == v) ++freeSame;
        const int inTray = TrayCount(v);
        // A third copy clears; a face that cannot be completed from the free tiles waits.
        int score = inTray * 100 + std::min(freeSame, 3) * 10;
        // With two empty slots or fewer, a face with one copy in the tray and one free drops from
        // 110 to 60.
        if (inTray + freeSame < 3 && empty_ <= 2) score -= 50;
        // Strictly greater, so a tie keeps the tile that comes first in cell order.
        if (score > bestScore) {
            bestScore = score;
            best = t;
        }
    }
    return best;
}

// Plays on this object, so copy it first to keep the deal.
bool FieldSimulator::PlayGreedy() {
    while (!Won() && !Lost()) {
        const int t = GreedyChoice();
        if (t < 0 || !Take(t)) return false;
    }
    return Won();
}

// One budget and one set of seen states serve the whole search tree.
int FieldSimulator::SearchBest(int nodeBudget) const {
    int budget = nodeBudget;
    std::unordered_set<uint64_t> seen;
    seen.reserve(static_cast<size_t>(std::max(0, nodeBudget)));
    return Search(budget, seen);
}

int FieldSimulator::Search(int& budget, std::unordered_set<uint64_t>& seen) const {
    if (Won()) return 0;
    // Uncleared tiles less those in the tray: 24 remaining with 4 empty slots gives 24 - 3 = 21.
    const int fieldLeft = remaining_ - (kSlots - empty_);
    if (Lost() || budget <= 0) return fieldLeft;
    --budget;
    // A repeated state still costs budget. Returning its own count loses nothing at the root,
    // because the first visit's result already goes into the minimum there.
    if (!seen.insert(Hash()).second) return fieldLeft;

    std::vector<int> free = FreeTiles();
    // Faces with more copies in the tray go first, so likely clears are tried while there is
    // budget left.
    std::sort(free.begin(), free.end(), [this](int a, int b) {
        return TrayCount(tiles_[static_cast<size_t>(a)].value) > TrayCount(tiles_[static_cast<size_t>(b)].value);
    });
    int best = fieldLeft;
    for (int t : free) {
        // Each branch plays on its own copy, so no move has to be undone.
        FieldSimulator next = *this;
        if (!next.Take(t)) continue;
        best = std::min(best, next.Search(budget, seen));
        // 0 cannot be beaten, and without budget further branches would not be explored.
        if (best == 0 || budget <= 0) break;
    }
    return best;
}
