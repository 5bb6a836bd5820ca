#pragma once
#include <vector>

// The layout records of the field files, keys as stored: {"fields":[{"rows":[{"items":[...]}]}]}.

// One row of cells, left to right. A cell's number says how many tiles stand on it (see FieldRules).
struct Rows {
    std::vector<double> items = std::vector<double>(9, 0.0);
};

// One layout: at most 8 rows, top to bottom; no row longer than the first.
struct Fields {
    std::vector<Rows> rows = std::vector<Rows>(8);
};

// All layouts of one file.
struct FieldVariant {
    std::vector<Fields> fields;
};
