#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "tilematch/FieldLayout.h"

class Rng;

// A stage as plain data: the grid, the stacks, the cover rule and the tray, without objects or
// time. Deals faces as the field builder does. Bots, the layout checker and benchmarks play it.
class FieldSimulator {
public:
    struct SimTile {
        int row = 0, column = 0, layer = 1, value = 0;
        int below = -1;  // tile under it in its cell
    };
    static constexpr int kSlots = 7;

    // Builds and deals a layout: cells of a pass in random order, faces in triples from
    // 1..faces, then `day` random swaps.
    static FieldSimulator Deal(const Fields& layout, int faces, int day, Rng& rng);

    int TileCount() const { return static_cast<int>(tiles_.size()); }
    const SimTile& TileAt(int index) const { return tiles_[static_cast<size_t>(index)]; }
    // Free top tiles, by tile index.
    std::vector<int> FreeTiles() const;
    bool IsFree(int index) const;
    // Takes a free tile into the tray; false when the tray was already full.
    bool Take(int index);
    bool Won() const { return remaining_ == 0 && empty_ == kSlots; }
    bool Lost() const { return empty_ == 0; }
    int Remaining() const { return remaining_; }
    const std::vector<int>& Tray() const { return tray_; }
    int TrayCount(int value) const;
    uint64_t Hash() const;

    // Plays greedily: completes tray groups first, else the face with the most free copies.
    // True when the stage is cleared.
    bool PlayGreedy();
    // The greedy choice of the next tile, or -1 when none is free.
    int GreedyChoice() const;
    // Depth-first search over the free tiles in greedy order, each state visited once, up to
    // `nodeBudget` states. Returns the fewest tiles left on the field at a loss (0 = cleared).
    int SearchBest(int nodeBudget) const;

private:
    int LayerAt(int i, int j) const;
    int Search(int& budget, std::unordered_set<uint64_t>& seen) const;

    int rows_ = 0, columns_ = 0;
    std::vector<SimTile> tiles_;
    std::vector<int> top_;  // per cell, tile index or -1
    std::vector<int> tray_ = std::vector<int>(kSlots, 0);
    int empty_ = kSlots;
    int remaining_ = 0;  // tiles not yet cleared (field + tray)
};
