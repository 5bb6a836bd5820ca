/*
 * Sends the automation driver one JSON request per line and checks the JSON answers it returns. A
 * table of bad requests is matched against fragments of the expected error text, while the
 * remaining tests cover echoed ids, blank lines, a whole stream up to quit, and handlers added at
 * run time. Handlers are registered on the Automation class and not on the fixture's driver, so a
 * test that adds one removes it again before it ends.
 */
#include <sstream>

#include "DriverFixture.h"
#include "engine/core/Time.h"

using nlohmann::json;

namespace {
// A request line and a fragment that its error text must contain, which leaves the rest of the
// wording free to change.
struct BadLine {
    const char* line;
    const char* errorHas;
};
// Rows go from text that does not parse, through JSON of the wrong shape, to commands with
// missing, mistyped or out-of-range arguments. For "n", 2.5 fails as not whole, while 1e300 has no
// fraction and so has to be caught by the range check.
constexpr BadLine kBadLines[] = {
    {"{\"cmd\":\"frames\",", "malformed JSON"},
    {"not json at all", "malformed JSON"},
    {"\xff\xfe{}", "malformed JSON"},
    {"[1,2,3]", "must be a JSON object"},
    {"42", "must be a JSON object"},
    {"{\"n\":3}", "missing \"cmd\""},
    {"{\"cmd\":7}", "missing \"cmd\""},
    {"{\"cmd\":\"dance\"}", "unknown command: dance"},
    {"{\"cmd\":\"prefs.shuffle\"}", "unknown command"},
    {"{\"cmd\":\"frames\"}", "missing \"n\""},
    {"{\"cmd\":\"frames\",\"n\":\"ten\"}", "whole number"},
    {"{\"cmd\":\"frames\",\"n\":-1}", "out of range"},
    {"{\"cmd\":\"frames\",\"n\":2.5}", "whole number"},
    {"{\"cmd\":\"frames\",\"n\":1e300}", "out of range"},
    {"{\"cmd\":\"step\",\"seconds\":-0.5}", "out of range"},
    {"{\"cmd\":\"inspect\",\"path\":\"Nowhere/Child\"}", "no object at Nowhere/Child"},
    {"{\"cmd\":\"inspect\",\"path\":17}", "must be a string"},
    {"{\"cmd\":\"tree\",\"path\":\"Nowhere\"}", "no object"},
    {"{\"cmd\":\"tap\"}", "needs \"path\""},
    {"{\"cmd\":\"tap\",\"screen\":[1]}", "[x, y]"},
    {"{\"cmd\":\"tap\",\"path\":\"Nowhere\"}", "no object"},
    {"{\"cmd\":\"until\",\"timeout\":1}", "needs a condition"},
    {"{\"cmd\":\"until\",\"path\":\"A\"}", "needs one of"},
    {"{\"cmd\":\"load\",\"scene\":99}", "no scene with build index 99"},
    {"{\"cmd\":\"clock.set\",\"local\":\"tomorrow\"}", "ISO time"},
    {"{\"cmd\":\"call\",\"component\":\"Nobody\",\"method\":\"Nothing\"}", "no debug operation Nobody.Nothing"},
    {"{\"cmd\":\"analytics\"}", "analytics: not available"},
    {"{\"cmd\":\"ads\",\"online\":true}", "ads: not available"},
    {"{\"cmd\":\"ads.finish\",\"result\":\"complete\"}", "not available"},
    {"{\"cmd\":\"store\",\"next\":\"confirm\"}", "store: not available"},
};
}  // namespace

TEST_F(DriverTest, EveryBadLineGetsOneErrorAnswer) {
    for (const BadLine& c : kBadLines) {
        std::string answer = driver.HandleLine(c.line);
        // Answers are separated by newlines on a stream or socket, so a line break inside one
        // would split it in two for the reader.
        ASSERT_EQ(answer.find('\n'), std::string::npos) << c.line;
        json a = json::parse(answer);
        EXPECT_EQ(a["ok"], false) << c.line;
        // A missing "error" key falls back to an empty text, so it fails this check instead of
        // throwing.
        EXPECT_NE(a.value("error", "").find(c.errorHas), std::string::npos) << c.line << " -> " << answer;
    }
    // The driver is still in working order afterwards.
    EXPECT_EQ(Send(json{{"cmd", "frames"}, {"n", 1}})["ok"], true);
}

TEST_F(DriverTest, AnswersEchoTheIdAndBlankLinesAreSkipped) {
    // Whitespace alone gives an empty string, not an error answer.
    EXPECT_EQ(driver.HandleLine("   \t"), "");
    json a = Send(json{{"cmd", "timescale"}, {"id", "abc"}});
    EXPECT_EQ(a["id"], "abc");
    EXPECT_EQ(a["ok"], true);
    // The key is "command" instead of "cmd", so the request is refused, yet its id must come back,
    // still as a number.
    json e = Send(json{{"command", "nope"}, {"id", 5}});
    EXPECT_EQ(e["id"], 5);
    EXPECT_EQ(e["ok"], false);
}

TEST_F(DriverTest, StreamAnswersInOrderAndStopsAtQuit) {
    std::istringstream in(
        "{\"cmd\":\"frames\",\"n\":2}\n"
        "\n"
        "garbage\n"
        "{\"cmd\":\"quit\"}\n"
        "{\"cmd\":\"frames\",\"n\":1}\n");
    std::ostringstream out;
    EXPECT_EQ(driver.RunStream(in, out), 0);
    std::istringstream lines(out.str());
    std::string line;
    std::vector<json> answers;
    while (std::getline(lines, line)) answers.push_back(json::parse(line));
    // Five input lines give three answers: the blank line gets none, and the one after quit is not
    // handled.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]["ok"], true);
    EXPECT_EQ(answers[1]["ok"], false);
    EXPECT_EQ(answers[2]["ok"], true);
    EXPECT_TRUE(driver.QuitRequested());
    EXPECT_EQ(Time::frameCount, 2);  // nothing ran after quit
}

TEST_F(DriverTest, RegisteredCommandsAndCallsAnswerThroughTheDriver) {
    // The command fails before registration and again after removal, which shows that the answer
    // in between comes from the handler.
    EXPECT_EQ(Send(json{{"cmd", "analytics"}})["ok"], false);
    Automation::RegisterCommand("analytics", [](const json& a) {
        return CommandResult(json{{"events", json::array({a.value("since", 0)})}});
    });
    json events = Send(json{{"cmd", "analytics"}, {"since", 4}});
    EXPECT_EQ(events["ok"], true);
    EXPECT_EQ(events["events"], json::array({4}));
    Automation::UnregisterCommand("analytics");
    EXPECT_EQ(Send(json{{"cmd", "analytics"}})["ok"], false);

    int coins = 0;
    // The handler holds a reference to the local coins, so it has to be unregistered before this
    // test returns.
    Automation::RegisterCall("CheatPanel.AddCoins", [&coins](const json& args) {
        if (!args.is_number_integer()) return CommandResult::Fail("AddCoins takes an int");
        coins += args.get<int>();
        return CommandResult(json(coins));
    });
    json r = Send(json{{"cmd", "call"}, {"component", "CheatPanel"}, {"method", "AddCoins"}, {"args", 250}});
    EXPECT_EQ(r["ok"], true);
    EXPECT_EQ(r["result"], 250);
    json bad = Send(json{{"cmd", "call"}, {"component", "CheatPanel"}, {"method", "AddCoins"}, {"args", "lots"}});
    EXPECT_EQ(bad["ok"], false);
    EXPECT_EQ(bad["error"], "AddCoins takes an int");
    // The refused call left the sum from the first one alone.
    EXPECT_EQ(coins, 250);
    Automation::UnregisterCall("CheatPanel.AddCoins");
    EXPECT_FALSE(Automation::HasCall("CheatPanel.AddCoins"));
}

TEST_F(DriverTest, AHandlerThatThrowsIsAnErrorAnswer) {
    Automation::RegisterCommand("fragile", [](const json& a) {
        // at() throws when the key is absent; the driver has to catch that and answer with an
        // error.
        return CommandResult(json{{"x", a.at("missing").get<int>()}});
    });
    json a = Send(json{{"cmd", "fragile"}});
    EXPECT_EQ(a["ok"], false);
    EXPECT_NE(a["error"].get<std::string>().find("bad args"), std::string::npos);
    Automation::UnregisterCommand("fragile");
}
