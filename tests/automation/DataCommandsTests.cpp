/*
 * Sends JSON commands to an in-process driver and checks the answers for prefs, files, sound,
 * haptics and screenshots. Ok is used where a command must succeed and Send where the refusal is
 * the point. Many results are checked a second time behind the driver, in PrefStore or on disk, so
 * an answer that merely claims success or refusal is not enough. The file and screenshot tests
 * rely on the fixture's fresh data folder, which is where "persistent:" paths lead.
 */
#include <unistd.h>

#include "DriverFixture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Haptics.h"

using nlohmann::json;

TEST_F(DriverTest, PrefsKeepKindsAndDumpSortedByKey) {
    // The name of the value field picks the stored kind: "int", "float" or "string".
    Ok(json{{"cmd", "prefs.set"}, {"key", "Coins"}, {"int", 120}});
    // 0.5 has an exact binary form, so it comes back from a float unchanged and can be compared
    // directly.
    Ok(json{{"cmd", "prefs.set"}, {"key", "Volume"}, {"float", 0.5}});
    Ok(json{{"cmd", "prefs.set"}, {"key", "Name"}, {"string", "Ada"}});
    EXPECT_EQ(Ok(json{{"cmd", "prefs.get"}, {"key", "Coins"}})["value"], 120);
    json v = Ok(json{{"cmd", "prefs.get"}, {"key", "Volume"}});
    EXPECT_EQ(v["kind"], "float");
    EXPECT_EQ(v["exists"], true);
    // A missing key is still a successful command; "exists" carries the result, so a script can
    // ask without treating it as an error.
    json missing = Ok(json{{"cmd", "prefs.get"}, {"key", "coins"}});  // keys are case-sensitive
    EXPECT_EQ(missing["exists"], false);

    json dump = Ok(json{{"cmd", "prefs.dump"}})["prefs"];
    EXPECT_EQ(dump, json::parse(R"({"Coins":{"kind":"int","value":120},"Name":{"kind":"string","value":"Ada"},
                                    "Volume":{"kind":"float","value":0.5}})"));
    // Reads the store directly, showing that the driver writes to the same prefs the engine reads.
    EXPECT_EQ(PrefStore::GetInt("Coins"), 120);

    EXPECT_EQ(Ok(json{{"cmd", "prefs.delete"}, {"key", "Coins"}})["deleted"], true);
    EXPECT_FALSE(PrefStore::HasKey("Coins"));
    Ok(json{{"cmd", "prefs.clear"}});
    EXPECT_TRUE(Ok(json{{"cmd", "prefs.dump"}})["prefs"].empty());
}

TEST_F(DriverTest, PrefsSetRefusesAmbiguousOrOutOfRangeValues) {
    // In order: no value, two values, an int above 2147483647, text for an int, a number beyond
    // the float range of about 3.4e38, a number for a string, and no key.
    const json bad[] = {
        {{"cmd", "prefs.set"}, {"key", "K"}},
        {{"cmd", "prefs.set"}, {"key", "K"}, {"int", 1}, {"float", 1.0}},
        {{"cmd", "prefs.set"}, {"key", "K"}, {"int", 3000000000LL}},
        {{"cmd", "prefs.set"}, {"key", "K"}, {"int", "7"}},
        {{"cmd", "prefs.set"}, {"key", "K"}, {"float", 1e300}},
        {{"cmd", "prefs.set"}, {"key", "K"}, {"string", 5}},
        {{"cmd", "prefs.set"}, {"int", 5}},
    };
    for (const json& c : bad) EXPECT_EQ(Send(c)["ok"], false) << c.dump();
    // A refused command must not leave a partial or converted value under the key.
    EXPECT_TRUE(PrefStore::Dump().empty());
}

TEST_F(DriverTest, FilesStayInsideTheirFoldersAndContentIsReadOnly) {
    // The data folder starts without "saves", so the write has to create the folder in between.
    Ok(json{{"cmd", "file.write"}, {"path", "persistent:saves/slot.json"}, {"text", "{\"a\":1}"}});
    EXPECT_EQ(Ok(json{{"cmd", "file.read"}, {"path", "persistent:saves/slot.json"}})["text"], "{\"a\":1}");
    EXPECT_EQ(Ok(json{{"cmd", "file.exists"}, {"path", "persistent:saves/slot.json"}})["exists"], true);
    EXPECT_EQ(*Files::ReadAll(data / "saves/slot.json"), "{\"a\":1}");
    EXPECT_EQ(Ok(json{{"cmd", "file.delete"}, {"path", "persistent:saves/slot.json"}})["deleted"], true);
    EXPECT_EQ(Ok(json{{"cmd", "file.exists"}, {"path", "persistent:saves/slot.json"}})["exists"], false);

    // The paths climb out directly or after a real-looking step, turn absolute behind the prefix,
    // name no file, leave the content folder, lack a prefix or hold an empty step. "a/../../x"
    // goes down one level and up two, so it ends above the root.
    const char* refused[] = {"persistent:../x",           "persistent:/etc/passwd",
                             "persistent:a/../../x",      "persistent:",
                             "content:../CMakeLists.txt", "/etc/passwd",
                             "saves/slot.json",           "persistent:a//b"};
    for (const char* path : refused) {
        // Even file.exists refuses these paths instead of answering false, so it tells nothing
        // about files outside the folders.
        for (const char* cmd : {"file.read", "file.write", "file.exists", "file.delete"}) {
            json a = Send(json{{"cmd", cmd}, {"path", path}, {"text", "x"}});
            EXPECT_EQ(a["ok"], false) << cmd << " " << path;
        }
    }
    // This is where "persistent:../x" would have landed, had the write gone through despite its
    // answer.
    EXPECT_FALSE(Files::Exists(data.path + "/../x"));

    // The path itself is well formed, so it is the write that gets refused, with its own message.
    json w = Send(json{{"cmd", "file.write"}, {"path", "content:new.json"}, {"text", "x"}});
    EXPECT_EQ(w["ok"], false);
    EXPECT_EQ(w["error"], "content is read-only");
    EXPECT_EQ(Send(json{{"cmd", "file.read"}, {"path", "persistent:none.txt"}})["ok"], false);
}

TEST_F(DriverTest, AudioAndHapticsReportPlaysSinceASequenceNumber) {
    ASSERT_TRUE(Audio::Init(TILECAFE_TEST_CONTENT_DIR, AudioOutput::Recording));
    Audio::PlayEffect("Coins", 0.5f);
    Audio::PlayMusic("MenuTheme");
    json all = Ok(json{{"cmd", "audio"}})["events"];
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["kind"], "effect");
    EXPECT_EQ(all[0]["name"], "Coins");
    EXPECT_EQ(all[0]["volume"], 0.5);
    EXPECT_EQ(all[1]["kind"], "music");
    // "since" is exclusive: passing the number of the first event returns the second one alone.
    json later = Ok(json{{"cmd", "audio"}, {"since", all[0]["seq"]}})["events"];
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0]["name"], "MenuTheme");
    Audio::Shutdown();

    // Haptics may hold events from earlier tests, so the last number so far is the starting point,
    // or 0 when there are none.
    uint64_t before = Haptics::Events().empty() ? 0 : Haptics::Events().back().seq;
    Haptics::Play(4);
    Haptics::Play(1);
    json h = Ok(json{{"cmd", "haptics"}, {"since", before}})["events"];
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0]["preset"], 4);
    EXPECT_EQ(h[1]["preset"], 1);
}

TEST_F(DriverTest, ScreenshotsFromTheNetworkStayInTheDataFolder) {
    json a = json::parse(
        driver.HandleLine(R"({"cmd":"screenshot","out":"/tmp/elsewhere.png"})", Automation::Channel::Network));
    EXPECT_EQ(a["ok"], false);
    // The refusal names the prefix that would be accepted, so the caller can correct the path.
    EXPECT_NE(a["error"].get<std::string>().find("persistent:"), std::string::npos);
    json b = json::parse(
        driver.HandleLine(R"({"cmd":"screenshot","out":"persistent:../up.png"})", Automation::Channel::Network));
    EXPECT_EQ(b["ok"], false);
}

// A screenshot into the data folder never follows a link planted there; where the link points stays as it was.
TEST_F(DriverTest, ScreenshotsNeverFollowALinkInTheDataFolder) {
    TempFolder outside;
    // A file with known text outside the data folder; an overwrite through a link would change it.
    ASSERT_TRUE(Files::WriteAll(outside / "kept.png", "outside"));
    ASSERT_TRUE(Files::CreateFolder(data / "Shots"));
    struct Case {
        const char* name;
        const char* link;  // under the data folder
        std::string target;
        const char* out;
    };
    // The dangling link is the case where writing would create a new file outside. The last link
    // stays within the data folder and is still refused, so the rule is about links and not only
    // about where they lead.
    const Case cases[] = {
        {"a linked file", "shot.png", outside / "kept.png", "persistent:shot.png"},
        {"a linked folder", "Linked", outside.path, "persistent:Linked/kept.png"},
        {"a dangling link", "dangling.png", outside / "missing.png", "persistent:dangling.png"},
        {"a link to a folder inside the data folder", "Alias", data / "Shots", "persistent:Alias/shot.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::symlink(c.target.c_str(), (data / c.link).c_str()), 0);
        // Both channels run the same cases, since the rule about links does not depend on who
        // sends the command.
        for (auto channel : {Automation::Channel::Network, Automation::Channel::Trusted}) {
            json a = json::parse(
                driver.HandleLine(json{{"cmd", "screenshot"}, {"out", c.out}, {"width", 54}, {"height", 96}}.dump(),
                                  channel));
            EXPECT_EQ(a["ok"], false) << a.dump();
        }
        // The exact listing also catches a new file, such as missing.png made through the dangling
        // link.
        EXPECT_EQ(Files::ListFolder(outside.path), std::vector<std::string>{"kept.png"});
        EXPECT_EQ(Files::ReadAll(outside / "kept.png"), "outside");
        EXPECT_EQ(Files::ListFolder(data / "Shots"), std::vector<std::string>{});
    }
    // A plain file in the data folder is written.
    Ok(json{{"cmd", "screenshot"}, {"out", "persistent:Shots/plain.png"}, {"width", 54}, {"height", 96}});
    // The real folder "Shots" takes the picture that was refused under its "Alias" link, so the
    // refusals above were not caused by the folder or the size.
    auto png = Files::ReadAll(data / "Shots/plain.png");
    ASSERT_TRUE(png.has_value());
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(png->substr(1, 3), "PNG");
}
