#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "tilematch/FieldLayout.h"

class Rng;

// A stage as plain data: the grid, the stacks, the cover rule, the tray and the erased stacks
// under it, without objects or time. Deals faces as the field builder does and plays the three
// boosters as the tray and the builder carry them out. Bots, the layout checker, benchmarks and
// the builder's deal check play it.
class FieldSimulator {
public:
    struct SimTile {
        int row = 0, column = 0, layer = 1, value = 0;
        int below = -1;  // tile under it in its cell
    };
    // One tile of a planned deal, in spawn order.
    struct Dealt {
        int row = 0, column = 0, sourceLayer = 1, value = 0;
    };
    static constexpr int kSlots = 7;
    // Uniform whole number from min to max - 1, as the game's random numbers give them.
    using Range = std::function<int(int, int)>;

    // The deal the field builder makes: cells of a pass in random order, faces in triples from
    // 1..faces, then `day` random swaps.
    static std::vector<Dealt> PlanDeal(const Fields& layout, int faces, int day, const Range& range);
    static FieldSimulator FromPlan(const std::vector<Dealt>& plan, int columns);
    // A deal is checked by a greedy player and then a search of this many states; one that
    // neither clears is dealt again, at most this many times (the last one stands).
    static constexpr int kDealSearchBudget = 6000;
    static constexpr int kDealAttempts = 12;
    // The deal the game makes: PlanDeal until a deal clears. `redeals` counts the deals thrown away.
    static std::vector<Dealt> PlanClearableDeal(const Fields& layout, int faces, int day, const Range& range,
                                                int& redeals);
    static FieldSimulator Deal(const Fields& layout, int faces, int day, Rng& rng);

    int TileCount() const { return static_cast<int>(tiles_.size()); }
    const SimTile& TileAt(int index) const { return tiles_[static_cast<size_t>(index)]; }
    // Free tiles by tile index: free top tiles of the field and the tops of the erased stacks.
    std::vector<int> FreeTiles() const;
    bool IsFree(int index) const;
    // Takes a free tile into the tray; false when the tray was already full.
    bool Take(int index);
    bool Won() const { return remaining_ == 0 && empty_ == kSlots; }
    bool Lost() const { return empty_ == 0; }
    int Remaining() const { return remaining_; }
    int Empty() const { return empty_; }
    const std::vector<int>& Tray() const { return tray_; }
    int TrayCount(int value) const;
    uint64_t Hash() const;

    // The boosters; each returns false when it is refused (an empty tray).
    bool UseBoomerang();
    bool UseEraser();
    // Re-deals the faces outside the tray: first what completes the tray's pairs and singles,
    // then triples; `faces` as dealt, `range` for the faces after the first.
    bool UseShuffle(int faces, const Range& range);

    // Plays greedily: completes tray groups first, else the face with the most free copies.
    // True when the stage is cleared.
    bool PlayGreedy();
    // The same with boosters from `stock` (what is used is taken off it), each used when the tray
    // is about to fill: the Eraser first, then the Shuffle, then the Boomerang.
    struct Stock {
        int boomerang = 2, shuffle = 2, eraser = 2;
    };
    bool PlayGreedyWithBoosters(Stock& stock, int faces, const Range& range);
    // The greedy choice of the next tile, or -1 when none is free.
    int GreedyChoice() const;
    // Depth-first search over the free tiles in greedy order, each state visited once, up to
    // `nodeBudget` states. Returns the fewest tiles left on the field at a loss (0 = cleared).
    int SearchBest(int nodeBudget) const;

private:
    int LayerAt(int i, int j) const;
    int& TopAt(int i, int j) { return top_[static_cast<size_t>(i * columns_ + j)]; }
    int Search(int& budget, std::unordered_set<uint64_t>& seen) const;
    bool AboutToFill() const;

    int rows_ = 0, columns_ = 0;
    std::vector<SimTile> tiles_;
    std::vector<int> top_;  // per cell, tile index or -1
    std::vector<int> tray_ = std::vector<int>(kSlots, 0);
    std::vector<int> trayTiles_ = std::vector<int>(kSlots, -1);
    std::vector<std::vector<int>> erased_ = std::vector<std::vector<int>>(kSlots);  // front is the top
    int empty_ = kSlots;
    int remaining_ = 0;  // tiles not yet cleared (field, erased stacks and tray)
};
