#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tilematch/FieldLayout.h"

// The rules of the field layouts as free functions over the records, shared by the field builder,
// the layout checker and the tests.
namespace FieldRules {

constexpr int kMaxRows = 8;
constexpr int kLayerPasses = 16;

// A cell collected in one layer pass: row, column and the layer the tile comes from.
struct CellPick {
    int row = 0;
    int column = 0;
    int sourceLayer = 1;
};

// Collects the cells of pass `pass` (1-based), top to bottom and left to right, and counts their
// numbers down exactly as the build does: a whole tile takes 1 off, a fraction tile zeroes the cell.
void CollectPass(Fields& field, int pass, std::vector<CellPick>& out);

// The passes in which a single cell of value `value` spawns its tiles, in order.
std::vector<int> CellPasses(double value, int layersCount = kLayerPasses);

// Every tile of the layout in spawn-pass order (within a pass in scan order). Consumes nothing.
std::vector<CellPick> AllPicks(const Fields& field, int layersCount = kLayerPasses);
int TileCount(const Fields& field, int layersCount = kLayerPasses);
// Length of the first row (the grid's width); 0 for a layout without rows.
int RowLength(const Fields& field);

// Why a layout cannot be played, or empty when it can.
std::string Validate(const Fields& field);

// Parses a layout file. Layouts that break the rules are left out and each is described in
// `errors` (prefixed with `origin`); a file that does not parse yields no layout at all.
FieldVariant Parse(std::string_view text, std::string_view origin, std::vector<std::string>& errors);
std::string ToJson(const FieldVariant& variant);

// A small pyramid of 24 tiles that is always valid: the fallback when a file has no usable layout.
Fields BuiltInField();

}  // namespace FieldRules
