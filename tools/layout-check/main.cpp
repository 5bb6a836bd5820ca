// Checks the field layout files and prints a designer's table: for every layout its tile count,
// layers, how often a greedy player clears it over seeded random deals, and the best a deeper
// search finds on the same deals. Then the balance report: per day band, the share of whole levels
// (the band's stage count, layouts drawn at random, dealt as the game deals them) a greedy player
// wins without boosters and with the two of each booster a new player holds.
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

// Both day limits are inclusive, so BalanceReport adds 1 to lastDay when it draws a day, since the
// upper end of rng.Range is exclusive.
struct Band {
    const char* name;
    int firstDay, lastDay, stages;
    double target;  // share of levels to win with boosters
};
// The target is compared with the share won with boosters, not the plain one. At the default 300
// levels, 0.90 asks for at least 270 wins, 0.75 for 225 and 0.55 for 165.
constexpr Band kBands[] = {{"days 2-4", 2, 4, 1, 0.90}, {"days 5-14", 5, 14, 2, 0.75}, {"days 15+", 15, 30, 3, 0.55}};

// Defaults for a run without arguments. CheckFile divides by deals and BalanceReport by levels, so
// main keeps both at 1 or more; only day and searchDeals may be 0.
struct Options {
    std::string contentDir = TILECAFE_CONTENT_DIR;
    int deals = 200;
    int faces = 12;
    int day = 15;
    int searchBudget = 20000;
    int searchDeals = 20;
    int levels = 300;
    bool balanceOnly = false;
};

void Usage() {
    std::printf(
        "usage: layout-check [--content DIR] [--deals N] [--faces N] [--day N] [--search-deals N] [--budget N]\n"
        "                    [--levels N] [--balance]\n"
        "  Validates MahjongField.json and EasyMahjongField.json in DIR and plays every layout, then\n"
        "  prints the balance report over N seeded levels per day band (--balance: only the report).\n");
}

// Deals the layout once with a fixed seed and scans the tiles for the highest layer value. A
// layout that deals no tiles gives 0.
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
    // An unreadable file counts as one error, enough to make main exit with 1.
    if (!text) {
        std::printf("  cannot be read\n");
        return 1;
    }
    std::vector<std::string> errors;
    FieldVariant variant = FieldRules::Parse(*text, file, errors);
    for (auto& e : errors) std::printf("  ERROR %s\n", e.c_str());
    std::printf("  %-6s %6s %6s %6s %12s %14s\n", "layout", "tiles", "layers", "width", "greedy clear", "search clear");
    for (size_t i = 0; i < variant.fields.size(); ++i) {
        const Fields& f = variant.fields[i];
        int greedy = 0, searched = 0, searchedLeft = 0;
        for (int d = 0; d < o.deals; ++d) {
            // The seed depends only on the deal number, so each layout meets the same seeds (1000
            // to 1199 for 200 deals) and a rerun prints the same table.
            Rng rng(1000 + static_cast<uint64_t>(d));
            FieldSimulator sim = FieldSimulator::Deal(f, o.faces, o.day, rng);
            // The greedy player works on a copy, because the search below must start from the
            // untouched deal.
            FieldSimulator play = sim;
            const bool cleared = play.PlayGreedy();
            greedy += cleared;
            if (d < o.searchDeals) {
                // A greedy clear already proves the deal can be cleared, so the costly search runs
                // only after a greedy loss. If it then leaves 6 tiles, searched stays as it is and
                // searchedLeft grows by 6.
                const int left = cleared ? 0 : sim.SearchBest(o.searchBudget);
                searched += left == 0;
                searchedLeft += left;
            }
        }
        // The number of deals that were searched: 20 by default, but 5 with --deals 5. It is 0
        // with --search-deals 0, hence the checks before dividing by it.
        const int sd = std::min(o.deals, o.searchDeals);
        std::printf("  %-6zu %6d %6d %6d %11.0f%% %13.0f%%  (search leaves %.1f tiles on average)\n", i,
                    FieldRules::TileCount(f), MaxLayer(f), FieldRules::RowLength(f), 100.0 * greedy / o.deals,
                    sd ? 100.0 * searched / sd : 0.0, sd ? static_cast<double>(searchedLeft) / sd : 0.0);
    }
    return static_cast<int>(errors.size());
}

// Returns the number of bands below their target.
int BalanceReport(const Options& o, const FieldVariant& variant) {
    std::printf("\nBalance: %d seeded levels per band, %d faces, deals the search cannot clear dealt again\n", o.levels,
                o.faces);
    std::printf("  %-10s %6s %14s %14s %8s %10s\n", "band", "stages", "no boosters", "2 of each", "target", "redeals");
    int missed = 0;
    for (const Band& band : kBands) {
        int plain = 0, boosted = 0, redealt = 0, stagesDealt = 0;
        for (int level = 0; level < o.levels; ++level) {
            // Seeds step by 31 per level, more than the 13 days between the earliest and latest
            // firstDay, so no two levels share a seed across bands. Level 2 of the band from day 5
            // gets 77000 + 62 + 5 = 77067.
            Rng rng(77000 + static_cast<uint64_t>(level) * 31 + static_cast<uint64_t>(band.firstDay));
            // Captures rng by reference: day, layouts, deals and boosters all draw from one stream
            // per level. An extra or reordered draw changes everything drawn after it in that
            // level.
            const auto range = [&rng](int lo, int hi) { return rng.Range(lo, hi); };
            const int day = rng.Range(band.firstDay, band.lastDay + 1);
            bool plainWon = true, boostedWon = true;
            // Lives outside the stage loop, so one stock object serves the whole level; declared
            // inside, it would start afresh at each stage.
            FieldSimulator::Stock stock;
            for (int stage = 0; stage < band.stages; ++stage) {
                // The drawn index runs from 0 to size - 1, which needs at least one layout; main
                // makes sure of that before calling.
                const Fields& layout =
                    variant.fields[static_cast<size_t>(rng.Range(0, static_cast<int>(variant.fields.size())))];
                int redeals = 0;
                const auto plan = FieldSimulator::PlanClearableDeal(layout, o.faces, day, range, redeals);
                redealt += redeals;
                ++stagesDealt;
                const FieldSimulator sim = FieldSimulator::FromPlan(plan, FieldRules::RowLength(layout));
                // Two copies of one deal, so the players with and without boosters face the same
                // tiles.
                FieldSimulator a = sim, b = sim;
                // A level is won only if every stage is. After a lost stage the && skips that
                // player's later games, yet the remaining stages are still dealt and still count
                // towards the redeal average.
                plainWon = plainWon && a.PlayGreedy();
                boostedWon = boostedWon && b.PlayGreedyWithBoosters(stock, o.faces, range);
            }
            plain += plainWon;
            boosted += boostedWon;
        }
        const double withBoosters = static_cast<double>(boosted) / o.levels;
        // Meeting the target exactly passes.
        const bool ok = withBoosters >= band.target;
        missed += !ok;
        std::printf("  %-10s %6d %13.1f%% %13.1f%% %7.0f%% %9.2f%s\n", band.name, band.stages, 100.0 * plain / o.levels,
                    100.0 * withBoosters, 100 * band.target, static_cast<double>(redealt) / stagesDealt,
                    ok ? "" : "  BELOW TARGET");
    }
    std::printf("  (redeals: deals thrown away per stage on average)\n");
    return missed;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and moves i past it. At the end of the line it gives null,
        // so an option without its value matches no branch and ends in Usage with exit code 2.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (a == "--content" && (v = next())) {
            o.contentDir = v;
        } else if (a == "--deals" && (v = next())) {
            // atoi gives 0 for text that is no number, which the max lifts to 1, so deals can be
            // divided by.
            o.deals = std::max(1, std::atoi(v));
        } else if (a == "--faces" && (v = next())) {
            o.faces = std::max(1, std::atoi(v));
        } else if (a == "--day" && (v = next())) {
            o.day = std::max(0, std::atoi(v));
        } else if (a == "--budget" && (v = next())) {
            o.searchBudget = std::max(1, std::atoi(v));
        } else if (a == "--levels" && (v = next())) {
            o.levels = std::max(1, std::atoi(v));
        } else if (a == "--balance") {
            o.balanceOnly = true;
        } else if (a == "--search-deals" && (v = next())) {
            // Zero is allowed here and turns the search off.
            o.searchDeals = std::max(0, std::atoi(v));
        } else {
            Usage();
            return 2;
        }
    }
    std::printf("%d deals per layout, %d faces, day %d scramble; search on the first %d deals, %d states each\n",
                o.deals, o.faces, o.day, o.searchDeals, o.searchBudget);
    int broken = 0;
    if (!o.balanceOnly) {
        broken += CheckFile(o, "MahjongField.json");
        broken += CheckFile(o, "EasyMahjongField.json");
    }
    std::vector<std::string> errors;
    const std::optional<std::string> text = Files::ReadAll(o.contentDir + "/MahjongField.json");
    // An unreadable file becomes a variant without layouts, which the next line counts as a miss
    // instead of letting BalanceReport draw from an empty list.
    const FieldVariant variant = text ? FieldRules::Parse(*text, "MahjongField.json", errors) : FieldVariant{};
    const int missed = variant.fields.empty() ? 1 : BalanceReport(o, variant);
    // Exit code 0 needs both no layout errors and no band below its target.
    return broken == 0 && missed == 0 ? 0 : 1;
}
