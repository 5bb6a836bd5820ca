#pragma once

// Which top tiles of the grid are free. Cells are half a tile apart, so the eight neighbours of a
// cell are exactly the cells whose tiles can overlap it; a neighbour on a strictly higher layer
// covers it. `layerAt(i, j)` gives the layer of the cell's top tile, 0 for an empty cell.
namespace CoverRule {

template <class LayerAt>
bool IsCovered(int rows, int columns, int i, int j, const LayerAt& layerAt) {
    const int own = layerAt(i, j);
    for (int di = -1; di <= 1; ++di) {
        const int r = i + di;
        if (r < 0 || r >= rows) continue;
        for (int dj = -1; dj <= 1; ++dj) {
            const int c = j + dj;
            if ((di == 0 && dj == 0) || c < 0 || c >= columns) continue;
            if (layerAt(r, c) > own) return true;
        }
    }
    return false;
}

// Calls `apply(i, j, covered)` for every cell that has a top tile.
template <class LayerAt, class Apply>
void ApplyAll(int rows, int columns, const LayerAt& layerAt, const Apply& apply) {
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            if (layerAt(i, j) > 0) apply(i, j, IsCovered(rows, columns, i, j, layerAt));
}

}  // namespace CoverRule
