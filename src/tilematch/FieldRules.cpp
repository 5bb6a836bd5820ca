/*
 * Reads a layout's cell numbers as stacks of tiles and decides which layouts can be played.
 * CollectPass holds the counting rule; the other counting functions and Validate go through it, so
 * a change there reaches the check and the build alike. Passes have to run upward from 1 on the
 * same field, because each one consumes part of the numbers. Parse turns JSON into layouts and
 * keeps those that Validate accepts, and ToJson writes the same shape back.
 */
#include "tilematch/FieldRules.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace FieldRules {

void CollectPass(Fields& field, int pass, std::vector<CellPick>& out) {
    for (int i = 0; i < static_cast<int>(field.rows.size()); ++i) {
        auto& items = field.rows[static_cast<size_t>(i)].items;
        for (int j = 0; j < static_cast<int>(items.size()); ++j) {
            double& v = items[static_cast<size_t>(j)];
            // Written this way round, the test skips NaN as well as empty and negative cells.
            if (!(v > 0)) continue;
            // Whole tiles go one per pass; the fraction left waits for the pass that equals its
            // first decimal. So 2.5 gives tiles in passes 1, 2 and 5. A fraction whose pass has
            // gone by gives none: 5.5 makes five tiles.
            if (v >= 1) {
                out.push_back({i, j, 1});
                v -= 1;
            } else if (static_cast<int>(v * 10) == pass) {
                out.push_back({i, j, pass});
                v = 0;
            }
        }
    }
}

std::vector<int> CellPasses(double value, int layersCount) {
    Fields one;
    one.rows = {Rows{{value}}};
    std::vector<int> passes;
    std::vector<CellPick> picks;
    for (int p = 1; p <= layersCount; ++p) {
        picks.clear();
        CollectPass(one, p, picks);
        if (!picks.empty()) passes.push_back(p);
    }
    return passes;
}

std::vector<CellPick> AllPicks(const Fields& field, int layersCount) {
    Fields copy = field;
    std::vector<CellPick> picks;
    for (int p = 1; p <= layersCount; ++p) CollectPass(copy, p, picks);
    return picks;
}

int TileCount(const Fields& field, int layersCount) { return static_cast<int>(AllPicks(field, layersCount).size()); }

int RowLength(const Fields& field) { return field.rows.empty() ? 0 : static_cast<int>(field.rows[0].items.size()); }

std::string Validate(const Fields& field) {
    if (field.rows.empty() || field.rows[0].items.empty()) return "the first row is empty";
    if (static_cast<int>(field.rows.size()) > kMaxRows)
        return std::to_string(field.rows.size()) + " rows (at most " + std::to_string(kMaxRows) + ")";
    const size_t width = field.rows[0].items.size();
    // The first row sets the grid's width, and FieldSimulator::FromPlan drops cells beyond it.
    // Shorter rows are fine.
    for (size_t i = 1; i < field.rows.size(); ++i)
        if (field.rows[i].items.size() > width) return "row " + std::to_string(i) + " is longer than the first row";
    // Comes before the count: an infinite cell stays infinite when 1 is taken off and would count
    // a tile in each of the 16 passes.
    for (const auto& row : field.rows)
        for (double v : row.items)
            if (!std::isfinite(v)) return "a cell is not a finite number";
    const int count = TileCount(field);
    if (count == 0) return "no tiles";
    if (count % 3 != 0) return std::to_string(count) + " tiles (not a multiple of three)";
    return {};
}

namespace {
// Reads one layout; an empty answer with `why` set when its shape or values are not numbers.
bool ReadLayout(const nlohmann::json& j, Fields& out, std::string& why) {
    if (!j.is_object() || !j.contains("rows") || !j["rows"].is_array()) {
        why = "no \"rows\" list";
        return false;
    }
    // A new Fields starts with 8 rows and a new Rows with 9 zero cells, so without the two clears
    // the values read would land behind those.
    out.rows.clear();
    for (const auto& r : j["rows"]) {
        if (!r.is_object() || !r.contains("items") || !r["items"].is_array()) {
            why = "a row without an \"items\" list";
            return false;
        }
        Rows row;
        row.items.clear();
        for (const auto& v : r["items"]) {
            if (!v.is_number()) {
                why = "a cell that is not a number";
                return false;
            }
            row.items.push_back(v.get<double>());
        }
        out.rows.push_back(std::move(row));
    }
    return true;
}
}  // namespace

FieldVariant Parse(std::string_view text, std::string_view origin, std::vector<std::string>& errors) {
    FieldVariant variant;
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        errors.push_back(std::string(origin) + ": not valid JSON");
        return variant;
    }
    if (!doc.is_object() || !doc.contains("fields") || !doc["fields"].is_array()) {
        errors.push_back(std::string(origin) + ": no \"fields\" list");
        return variant;
    }
    int index = 0;
    for (const auto& j : doc["fields"]) {
        Fields layout;
        std::string why;
        // Validate runs only when the shape could be read; its empty answer accepts the layout.
        if (ReadLayout(j, layout, why) && (why = Validate(layout)).empty()) {
            variant.fields.push_back(std::move(layout));
        } else {
            errors.push_back(std::string(origin) + ": layout " + std::to_string(index) + " skipped: " + why);
        }
        // Skipped layouts count too, so a message names the zero-based place in the file.
        ++index;
    }
    return variant;
}

std::string ToJson(const FieldVariant& variant) {
    nlohmann::json fields = nlohmann::json::array();
    for (const auto& f : variant.fields) {
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& r : f.rows) rows.push_back({{"items", r.items}});
        fields.push_back({{"rows", rows}});
    }
    return nlohmann::json{{"fields", fields}}.dump();
}

Fields BuiltInField() {
    // A frame of single tiles around two pairs of stacks and a tower: 24 tiles on four layers.
    Fields f;
    // By rows 4 + 6 + 4 + 6 + 4 = 24 tiles, eight triples. StartGame can use this layout without
    // calling Validate, so an edit has to keep its rules.
    f.rows = {
        Rows{{1, 0, 1, 0, 1, 0, 1}}, Rows{{0, 0, 0, 0, 0, 0, 0}}, Rows{{1, 0, 2, 0, 2, 0, 1}},
        Rows{{0, 0, 0, 4, 0, 0, 0}}, Rows{{1, 0, 2, 0, 2, 0, 1}}, Rows{{0, 0, 0, 0, 0, 0, 0}},
        Rows{{1, 0, 1, 0, 1, 0, 1}},
    };
    return f;
}

}  // namespace FieldRules
