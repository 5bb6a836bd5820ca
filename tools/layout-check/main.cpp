// Checks the field layout files and prints a designer's table: for every layout its tile count,
// layers, how often a greedy player clears it over seeded random deals, and the best a deeper
// search finds on the same deals.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/Rng.h"
#include "tilematch/FieldRules.h"
#include "tilematch/FieldSimulator.h"

namespace {

// Defaults for a run without arguments. The costlier search covers only the first searchDeals of
// the deals, with searchBudget limiting each search.
struct Options {
    std::string contentDir = TILECAFE_CONTENT_DIR;
    int deals = 200;
    int faces = 12;
    int day = 15;
    int searchBudget = 20000;
    int searchDeals = 20;
};

void Usage() {
    std::printf(
        "usage: layout-check [--content DIR] [--deals N] [--faces N] [--day N] [--search-deals N] [--budget N]\n"
        "  Validates MahjongField.json and EasyMahjongField.json in DIR and plays every layout.\n");
}

// Deals the layout once and takes the highest layer value among its tiles, or 0 if there are none.
// Seed, faces and day are fixed here, so the figure does not vary with the command line.
int MaxLayer(const Fields& f) {
    Rng rng(1);
    FieldSimulator sim = FieldSimulator::Deal(f, 3, 0, rng);
    int top = 0;
    for (int k = 0; k < sim.TileCount(); ++k) top = std::max(top, sim.TileAt(k).layer);
    return top;
}

// Returns the number of broken layouts.
int CheckFile(const Options& o, const char* file) {
    const std::string path = o.contentDir + "/" + file;
    std::optional<std::string> text = Files::ReadAll(path);
    std::printf("\n%s\n", path.c_str());
    if (!text) {
        std::printf("  cannot be read\n");
        return 1;
    }
    std::vector<std::string> errors;
    // Errors do not stop the table: whatever layouts the variant holds are still played and
    // printed.
    FieldVariant variant = FieldRules::Parse(*text, file, errors);
    for (auto& e : errors) std::printf("  ERROR %s\n", e.c_str());
    std::printf("  %-6s %6s %6s %6s %12s %14s\n", "layout", "tiles", "layers", "width", "greedy clear", "search clear");
    for (size_t i = 0; i < variant.fields.size(); ++i) {
        const Fields& f = variant.fields[i];
        int greedy = 0, searched = 0, searchedLeft = 0;
        for (int d = 0; d < o.deals; ++d) {
            // Deal d has the same seed for each layout and each run, 1000 for the first and 1199
            // for the 200th, so results can be compared and repeated.
            Rng rng(1000 + static_cast<uint64_t>(d));
            FieldSimulator sim = FieldSimulator::Deal(f, o.faces, o.day, rng);
            // The greedy player works on a copy, leaving sim at the untouched deal for the search
            // to start from.
            FieldSimulator play = sim;
            const bool cleared = play.PlayGreedy();
            greedy += cleared;
            if (d < o.searchDeals) {
                // A deal the greedy player cleared is known to be clearable, so it counts as 0
                // tiles left and the search is skipped.
                const int left = cleared ? 0 : sim.SearchBest(o.searchBudget);
                searched += left == 0;
                searchedLeft += left;
            }
        }
        // Caps the divisor at the deals really played: 5 deals with 20 search deals gives 5. The
        // tests for 0 below avoid dividing by zero. With 20 searched, 15 cleared and 10 tiles left
        // in total, the row shows 75% and 0.5. The greedy column divides by all deals, so the two
        // percentages can cover different samples.
        const int sd = std::min(o.deals, o.searchDeals);
        std::printf("  %-6zu %6d %6d %6d %11.0f%% %13.0f%%  (search leaves %.1f tiles on average)\n", i,
                    FieldRules::TileCount(f), MaxLayer(f), FieldRules::RowLength(f), 100.0 * greedy / o.deals,
                    sd ? 100.0 * searched / sd : 0.0, sd ? static_cast<double>(searchedLeft) / sd : 0.0);
    }
    return static_cast<int>(errors.size());
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and moves i past it, or gives null at the end of the list,
        // which sends an option without its value to the usage branch. Each condition compares the
        // name first, so a value is consumed only for a matching option.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (a == "--content" && (v = next())) {
            o.contentDir = v;
        } else if (a == "--deals" && (v = next())) {
            // atoi gives 0 for text that is not a number, and the lower limit turns that into 1.
            // This also keeps the greedy percentage from dividing by zero.
            o.deals = std::max(1, std::atoi(v));
        } else if (a == "--faces" && (v = next())) {
            o.faces = std::max(1, std::atoi(v));
        } else if (a == "--day" && (v = next())) {
            o.day = std::max(0, std::atoi(v));
        } else if (a == "--budget" && (v = next())) {
            o.searchBudget = std::max(1, std::atoi(v));
        } else if (a == "--search-deals" && (v = next())) {
            o.searchDeals = std::max(0, std::atoi(v));
        } else {
            Usage();
            return 2;
        }
    }
    std::printf("%d deals per layout, %d faces, day %d scramble; search on the first %d deals, %d states each\n",
                o.deals, o.faces, o.day, o.searchDeals, o.searchBudget);
    // Both files are checked even if the first has errors, and either one can make the exit status
    // 1.
    int broken = CheckFile(o, "MahjongField.json");
    broken += CheckFile(o, "EasyMahjongField.json");
    return broken == 0 ? 0 : 1;
}
