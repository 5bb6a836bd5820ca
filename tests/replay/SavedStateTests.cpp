/*
 * Pins down what counts as the saved state: prefs, files in the listed folders, settings and the
 * loaded scene belong to it, while secrets, logs and install keys do not. Snapshot turns the state
 * into JSON, Restore writes it under the current persistent path, and Hash reduces the current
 * state to one number. The tests close PrefStore before a Restore and open it afterwards, so that
 * the values they check come from the restored save.
 */
#include "engine/replay/SavedState.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "support/EngineReset.h"
#include "support/TempFolder.h"

namespace {
using nlohmann::json;
using namespace std::string_literals;

class SavedStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        SavedState::folders = {"Resources"};
        Files::SetPersistentPath(source.path);
        // Closed first so that Open starts afresh in the source folder, whatever an earlier test
        // left open.
        PrefStore::Close();
        ASSERT_TRUE(PrefStore::Open());
        SceneManager::Register(41, "Saved", [] {});
        SceneManager::LoadSceneImmediate(41);
    }
    void TearDown() override {
        PrefStore::Close();
        // A static list that would otherwise carry over into the next test.
        SavedState::installKeys.clear();
        Log::SetQuiet(false);
    }
    // A save of every kind: bytes that are not text in a pref and in a file, nested folders, secrets.
    void WriteSave() {
        PrefStore::SetInt("Coins", 1234);
        PrefStore::SetFloat("Volume", 0.3f);
        PrefStore::SetString("Cups", "Base Cups");
        // The s suffix keeps the whole length; as a plain C string the value would end at the zero
        // byte.
        PrefStore::SetString("Odd", "\xff\xfe\x00tail"s);
        Files::CreateFolder(source / "Resources/Clients");
        ASSERT_TRUE(Files::WriteAll(source / "Resources/Clients/ClientDataWaffle.json", R"({"records":[]})"));
        ASSERT_TRUE(Files::WriteAll(source / "Resources/Clients/Potato", "\x89PNG\r\n\x1a\n\x00\x01"s));
        // One secret at the top level and one nested, next to a harmless setting that has to
        // survive.
        ASSERT_TRUE(Files::WriteAll(source / "settings.json",
                                    R"({"fps_hint": 60, "analytics_api_key": "k-secret", "nested": {"token": "t"}})"));
        ASSERT_TRUE(Files::WriteAll(source / "stderr.log", "not a save"));
    }
    TempFolder source;
    TempFolder target;
    EngineReset reset;
};
}  // namespace

TEST_F(SavedStateTest, ASnapshotRestoredElsewhereHashesTheSame) {
    WriteSave();
    const uint64_t before = SavedState::Hash();
    const json snapshot = SavedState::Snapshot();
    // dump() throws on strings that are not valid UTF-8, so getting a text at all shows that
    // Snapshot has encoded the raw bytes of "Odd" and Potato.
    const std::string text = snapshot.dump();
    EXPECT_EQ(text.find("k-secret"), std::string::npos);
    EXPECT_EQ(text.find("token"), std::string::npos);
    EXPECT_EQ(text.find("not a save"), std::string::npos);

    PrefStore::Close();
    // The target folder starts without a save, so what is read below came through the snapshot.
    // Scene 41 stays loaded, which keeps the scene's share of the hash the same.
    Files::SetPersistentPath(target.path);
    std::string why;
    ASSERT_TRUE(SavedState::Restore(json::parse(text), why)) << why;
    ASSERT_TRUE(PrefStore::Open());
    EXPECT_EQ(SavedState::Hash(), before);
    EXPECT_EQ(PrefStore::GetString("Odd"), "\xff\xfe\x00tail"s);
    EXPECT_EQ(PrefStore::GetFloat("Volume"), 0.3f);
    EXPECT_EQ(Files::ReadAll(target / "Resources/Clients/Potato"), "\x89PNG\r\n\x1a\n\x00\x01"s);
    auto settings = json::parse(Files::ReadAll(target / "settings.json").value_or("{}"));
    EXPECT_EQ(settings.value("fps_hint", 0), 60);
    EXPECT_FALSE(settings.contains("analytics_api_key"));
}

// Whatever part of the saved state changes, the hash does.
TEST_F(SavedStateTest, EveryChangeToTheSavesOrTheSceneChangesTheHash) {
    struct Change {
        const char* what;
        std::function<void(const TempFolder&)> apply;
    };
    // The close calls are here on purpose: "a kind" keeps the number 1234 and changes just its
    // type, and "a new key" adds a zero, which must not pass for an absent key.
    const Change changes[] = {
        {"an int", [](const TempFolder&) { PrefStore::SetInt("Coins", 1235); }},
        {"a float's last bit", [](const TempFolder&) { PrefStore::SetFloat("Volume", std::nextafter(0.3f, 1.f)); }},
        {"a kind", [](const TempFolder&) { PrefStore::SetFloat("Coins", 1234.f); }},
        {"a new key", [](const TempFolder&) { PrefStore::SetInt("Gems", 0); }},
        {"a gone key", [](const TempFolder&) { PrefStore::DeleteKey("Cups"); }},
        {"a file's byte",
         [](const TempFolder& f) {
             (void)Files::WriteAll(f / "Resources/Clients/Potato", "\x89PNG\r\n\x1a\n\x00\x02"s);
         }},
        {"a new file", [](const TempFolder& f) { (void)Files::WriteAll(f / "Resources/Clients/New.json", "{}"); }},
        {"the scene",
         [](const TempFolder&) {
             SceneManager::Register(42, "Other", [] {});
             SceneManager::LoadSceneImmediate(42);
         }},
    };
    WriteSave();
    const json snapshot = SavedState::Snapshot();
    const uint64_t base = SavedState::Hash();
    for (const Change& c : changes) {
        PrefStore::Close();
        std::string why;
        ASSERT_TRUE(SavedState::Restore(snapshot, why)) << why;
        ASSERT_TRUE(PrefStore::Open());
        (void)Files::Delete(source / "Resources/Clients/New.json");
        // Restore does not undo everything a change did: New.json is not in the snapshot and is
        // deleted by hand, and the scene has to be loaded again. The check against base then
        // proves that the changes do not build on one another.
        SceneManager::LoadSceneImmediate(41);
        ASSERT_EQ(SavedState::Hash(), base) << "before " << c.what;
        c.apply(source);
        EXPECT_NE(SavedState::Hash(), base) << c.what;
    }
    // Files outside the saved folders are not the game's saves.
    PrefStore::Close();
    std::string why;
    ASSERT_TRUE(SavedState::Restore(snapshot, why));
    ASSERT_TRUE(PrefStore::Open());
    SceneManager::LoadSceneImmediate(41);
    ASSERT_TRUE(Files::WriteAll(source / "crash-1-2.txt", "a report"));
    EXPECT_EQ(SavedState::Hash(), base);
}

TEST_F(SavedStateTest, AReplayNamingAFileOutsideTheDataFolderIsRefused) {
    // A path that climbs out, an absolute one, one that enters a saved folder and then climbs
    // above the data folder, and an empty name.
    for (const char* name : {"../escaped.json", "/tmp/escaped.json", "Resources/../../escaped.json", ""}) {
        Files::SetPersistentPath(target.path);
        std::string why;
        const json snapshot{{"prefs", json::array()}, {"files", {{name, "x"}}}};
        EXPECT_FALSE(SavedState::Restore(snapshot, why)) << name;
        EXPECT_FALSE(why.empty());
    }
    EXPECT_FALSE(Files::Exists(target.path + "/../escaped.json"));
    EXPECT_FALSE(Files::Exists("/tmp/escaped.json"));
}

// An id the game draws from the device's entropy differs in every replay: it neither travels in a
// replay nor moves the hash, while every other key still does.
TEST_F(SavedStateTest, AnInstallKeyIsNotCarriedNorHashed) {
    SavedState::installKeys = {"install_id"};
    WriteSave();
    // Ends in a11d, the piece searched for in the snapshot below.
    PrefStore::SetString("install_id", "5b0c5f1e-0000-4000-8000-00000000a11d");
    const uint64_t base = SavedState::Hash();
    EXPECT_EQ(SavedState::Snapshot().dump().find("a11d"), std::string::npos);
    PrefStore::SetString("install_id", "another");
    EXPECT_EQ(SavedState::Hash(), base);
    PrefStore::DeleteKey("install_id");
    EXPECT_EQ(SavedState::Hash(), base);
    // Begins with the install key's name but is longer, so it shows that keys are matched whole
    // and not by prefix.
    PrefStore::SetString("install_idx", "not an install key");
    EXPECT_NE(SavedState::Hash(), base);
}
