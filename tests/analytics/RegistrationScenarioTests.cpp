// A new player's launches of the real binary: the registration is made once, however often the
// start screen wipes a new player's leftovers.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameProcess.h"
#include "support/TempFolder.h"

namespace {
using nlohmann::json;

// Matches on the name alone, whatever the kind of event; each match adds 1 because the comparison
// converts to an integer.
int Named(const json& events, const std::string& name) {
    int n = 0;
    for (const auto& e : events) n += e["name"] == name;
    return n;
}
// Later events overwrite earlier ones. With no match the result stays null, which does not equal
// 0, so a property that was never sent fails the checks below.
json LastProperty(const json& events, const std::string& name) {
    json value;
    for (const auto& e : events)
        if (e["kind"] == "user_property" && e["name"] == name) value = e["params"]["value"];
    return value;
}

struct Launch {
    json events;
    json prefs;
};

// Loading scene, start screen, a second of it, and quit.
Launch LaunchToTheStartScreen(const std::string& data, const std::string& clock) {
    // The clock is given from outside, so the day count depends on the test and not on the
    // machine's date.
    GameProcess game(data, {"--seed", "3", "--clock", clock});
    game.Ok({{"cmd", "until"}, {"scene", 1}, {"timeout", 10}});
    game.Ok({{"cmd", "frames"}, {"n", 60}});
    return {game.Ok({{"cmd", "analytics"}})["events"], game.Ok({{"cmd", "prefs.dump"}})["prefs"]};
}
}  // namespace

TEST(RegistrationScenario, TwoLaunchesOfANewPlayerRegisterOnce) {
    TempFolder data;
    Launch first = LaunchToTheStartScreen(data.path, "2026-12-23T09:00:00");
    // The same folder is used again, so the second launch finds what the first one saved. Its
    // clock is 25 hours later and on the next date, which moves retention_days from 0 to 1.
    Launch second = LaunchToTheStartScreen(data.path, "2026-12-24T10:00:00");

    EXPECT_EQ(Named(first.events, "[user] registred"), 1);
    EXPECT_EQ(Named(second.events, "[user] registred"), 0);
    EXPECT_FALSE(second.prefs.contains("Day")) << "still a new player: the start screen wiped again";
    // Equal times show that the first registration outlived the wipe and was not made again.
    EXPECT_EQ(second.prefs["registration_timestamp"], first.prefs["registration_timestamp"]);
    EXPECT_EQ(LastProperty(first.events, "retention_days"), 0);
    EXPECT_EQ(LastProperty(second.events, "retention_days"), 1);
    EXPECT_EQ(LastProperty(second.events, "active_days_all"), 1);

    // The readable log holds both runs.
    std::ifstream log(data / "analytics.log");
    // Each line adds at most one to a counter. Two starts beside one registration show that the
    // second run added to the log and did not replace it.
    int registrations = 0, starts = 0;
    for (std::string line; std::getline(log, line);) {
        registrations += line.find("[user] registred") != std::string::npos;
        starts += line.find("starter_screen_shown") != std::string::npos;
    }
    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(starts, 2);
}
