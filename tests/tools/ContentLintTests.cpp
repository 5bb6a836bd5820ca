// The content linter run as a designer runs it, over a copy of the shipped content in which one
// name per case is broken: it must fail and name what is broken.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempFolder.h"

namespace {
using nlohmann::json;

// `pointer` is looked at before `value`, so for an entry with an empty pointer the file goes
// whatever the value is.
struct Edit {
    const char* file;     // under content/
    const char* pointer;  // a JSON pointer into it; empty: the file goes
    json value;           // null: the key goes
};

// The status stays -1 when the linter could not be started or did not exit by itself, which
// matches neither the 0 nor the 1 that the tests expect.
struct LintRun {
    int status = -1;
    std::string output;
};

// The shipped content copied into `folder`, with the edits made.
void Lay(const TempFolder& folder, const std::vector<Edit>& edits) {
    // The edits below are made to this copy, so the shipped content is not changed and one case's
    // damage cannot reach the next.
    std::filesystem::copy(TILECAFE_SOURCE_CONTENT, folder.path, std::filesystem::copy_options::recursive);
    for (const Edit& e : edits) {
        const std::string path = folder / e.file;
        if (std::string(e.pointer).empty()) {
            // A failed ASSERT returns from Lay only, not from the calling test, which goes on to
            // lint what is there. `remove` gives false for a file that does not exist, so a case
            // that names a vanished file is reported here.
            ASSERT_TRUE(std::filesystem::remove(path)) << path;
            continue;
        }
        std::ifstream in(path);
        ASSERT_TRUE(in) << path;
        json doc = json::parse(in);
        const json::json_pointer at(e.pointer);
        // The pointer is split into its parent and its last part: "/effects/Buy" erases "Buy" from
        // the object at "/effects". In the other branch the value is written at the pointer, over
        // what stood there.
        if (e.value.is_null()) doc[at.parent_pointer()].erase(at.back());
        else doc[at] = e.value;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the next edit or the linter reads it. Two edits of one file add up this way, as in the
        // quest's gift case, where the second parses what the first wrote.
        std::ofstream(path) << doc.dump(1);
    }
}

LintRun Lint(const std::string& contentDir) {
    LintRun run;
    // The error stream is joined to the output, so an error line is caught whichever stream it is
    // printed to. The quotes keep a folder name with spaces as one argument.
    const std::string command = std::string(TILECAFE_CONTENT_LINT) + " --content-dir '" + contentDir + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    // `pclose` waits for the linter and gives a wait status, not the exit code, so it has to be
    // unpacked. A run ended by a signal has no exit code and becomes -1.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The error lines that name `name`.
int ErrorsNaming(const std::string& output, const std::string& name) {
    int n = 0;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        // A last line without a newline still counts: it ends at the end of the text, and the next
        // `start` falls past it and stops the loop.
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        // Searching backwards from position 0 can match only at the start of the line, so a name
        // inside a warning or a summary does not count. A line adds one however often it repeats
        // the name.
        if (line.rfind("error:", 0) == 0 && line.find(name) != std::string::npos) ++n;
        start = end + 1;
    }
    return n;
}
}  // namespace

// The baseline for the cases below: since the untouched copy passes, a failure there comes from
// the edit.
TEST(ContentLint, TheShippedContentPasses) {
    TempFolder folder;
    Lay(folder, {});
    const LintRun run = Lint(folder.path);
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST(ContentLint, EachBrokenNameFailsTheRunAndIsListed) {
    struct Case {
        const char* what;
        std::vector<Edit> edits;
        std::vector<const char*> named;  // each in an error line of its own
    };
    // Where a file or key is taken away, the expected name is that of the missing thing itself,
    // such as "Gems5" for CasketPrizes/Gems5.json. Elsewhere it is the wrong name that was written
    // in.
    const Case cases[] = {
        {"an achievement's item",
         {{"Achievements/05 Tea Time.json", "/targetStringParam", "Base Tea Cup"}},
         {"Base Tea Cup"}},
        {"an achievement's item owned from the start",
         {{"Achievements/05 Tea Time.json", "/targetStringParam", "Classic Tea Cup"}},
         {"Classic Tea Cup"}},
        {"a quest's booster", {{"Quests/ClientAtlas_12.json", "/targetStringParam", "Juggle"}}, {"Juggle"}},
        {"a quest's gift",
         {{"Quests/ClientAtlas_0.json", "/questRewardType", "ItemGift"},
          {"Quests/ClientAtlas_0.json", "/rewardStringParam", "GoldMug"}},
         {"GoldMug"}},
        {"a quest's giver", {{"Quests/ClientAtlas_1.json", "/questGiver", "ClientAtlas_99"}}, {"ClientAtlas_99"}},
        {"a pack's market item", {{"InAppShopItems/GourmetKit.json", "/inAppContent/1/param", "GoldMug"}}, {"GoldMug"}},
        {"a character pack's townsperson",
         {{"InAppShopItems/RoyalGuests.json", "/characterImages/0", "ClientPackRoyal_9"}},
         {"ClientPackRoyal_9"}},
        {"a shop tab's pack", {{"Market/PremiumTabs.json", "/tabs/1/packs/0", "CoinsHeap"}}, {"CoinsHeap"}},
        {"an offer and its blocking pack",
         {{"Market/PremiumTabs.json", "/offers/0/pack", "StarterPak"},
          {"Market/PremiumTabs.json", "/offers/1/blocking/0", "StarterPuck"}},
         {"StarterPak", "StarterPuck"}},
        {"a casket prize", {{"CasketPrizes/Gems5.json", "", nullptr}}, {"Gems5"}},
        {"a day's reward", {{"DailyRewards/Day7.json", "", nullptr}}, {"Day7"}},
        {"a reward's kind", {{"DailyRewards/Day1.json", "/bonusType", "CurrencyGold"}}, {"CurrencyGold"}},
        {"a market tab's item", {{"Market/Tabs.json", "/Decor/0", "GoldenSpoon"}}, {"GoldenSpoon"}},
        {"a market item's slot", {{"MarketItems/TeaPot.json", "/subType", "Teapots"}}, {"Teapots"}},
        {"a sprite", {{"Bonuses/Coins10.json", "/image", "Coinz"}}, {"Coinz"}},
        {"a day's visitor", {{"Clients/SpecialEvents.json", "/0/visitor", "VisitorMayer"}}, {"VisitorMayer"}},
        {"a sprite set's member", {{"sprites/cafe.json", "/sets/CafeMoods/0", "MoodGleeful"}}, {"MoodGleeful"}},
        {"a sprite's art", {{"sprites/ui.json", "/sprites/Panel/svg", "art/nowhere.svg"}}, {"art/nowhere.svg"}},
        {"an effect the game plays", {{"audio/effects.json", "/effects/Buy", nullptr}}, {"Buy"}},
        {"an instrument", {{"audio/music.json", "/tracks/MenuTheme/parts/0/instrument", "theremin"}}, {"theremin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        Lay(folder, c.edits);
        const LintRun run = Lint(folder.path);
        // Exactly 1 is asked for, so a linter that crashed or never started does not pass as one
        // that found the fault.
        EXPECT_EQ(run.status, 1) << run.output;
        for (const char* name : c.named) EXPECT_GE(ErrorsNaming(run.output, name), 1) << name << "\n" << run.output;
    }
}
