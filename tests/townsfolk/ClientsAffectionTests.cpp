/*
 * Tests the keeper of the townsfolk records: how points are gained, how a talk moves a record on,
 * and how records are saved, restored and repaired. Each test starts with cleared preferences and
 * a fresh data folder, in which the first Make() seeds the roster from the shipped content. Most
 * tests set fields straight on a record through Rec(), call the keeper and read the result back.
 * Calling Make() again stands for the next launch: the engine is reset and a new keeper loads
 * whatever the data folder then holds. Tests of damaged or odd files write the file first and call
 * Make() after.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "support/EngineReset.h"
#include "support/TempFolder.h"
#include "townsfolk/ClientsAffection.h"

namespace {
class TownsfolkRecords : public ::testing::Test {
protected:
    void SetUp() override {
        Files::SetPersistentPath(dir);
        Files::SetContentPath(TILECAFE_SOURCE_CONTENT);
        Content::ClearCache();
        PrefStore::DeleteAll();
        Log::SetQuiet(true);
        Log::ClearHistory();
        // This comes last because Make() loads at once, so the paths, the cache and the
        // preferences must already be settled.
        keeper = Make();
    }
    // A fresh run: the keeper of a new start, loading from the data folder.
    ClientsAffection* Make() {
        // Pointers and references taken from the earlier keeper must not be used after this; tests
        // that start a second run work with the returned one.
        Engine::Reset();
        auto* root = GameObject::Create("Root");
        auto* a = GameObject::Create("Keeper", &root->transform)->AddComponent<ClientsAffection>();
        a->LoadData();
        return a;
    }
    // The result of Find is used unchecked, so the name must be in the roster. The reference is to
    // the live record, and writing to it changes what the keeper sees.
    Records& Rec(const std::string& name) { return *keeper->Find(name); }
    TempFolder folder;
    // Initialised from `folder`, so it has to stay declared after it.
    const std::string dir = folder.path;
    ClientsAffection* keeper = nullptr;
    // Declared last and so destroyed first, while the folder and the other members still exist.
    EngineReset reset;
};

// `points`, `dialog`, `ready` and `mult` are the record before the gain, `value` and `useMod` are
// the arguments of the call, and the last two fields are what the record must hold afterwards.
struct GainCase {
    const char* shows;
    int points;
    int dialog;
    bool ready;
    float mult;
    int value;
    bool useMod;
    int expectedPoints;
    bool expectedReady;
};
// One gain stores at most 100 points and the total stops at 300: 150 with a gain of 170 becomes
// 250, and 250 with 80 becomes 300. The multiplier counts only with `useMod`: 20 at 1.5 adds 30,
// so 10 becomes 40, while 1 at 0.5 is cut to 0. With `useMod` false, 40 at 0.5 still adds 40.
constexpr GainCase kGains[] = {
    {"a waiting dialog drops gains", 150, 0, true, 1, 500, true, 150, true},
    {"99 + 1 is the first heart", 99, 0, false, 1, 1, true, 100, true},
    {"250 + 80 stops at the ceiling with heart 3", 250, 0, false, 1, 80, true, 300, true},
    {"past the third scene a heart is not a dialog", 150, 3, false, 1, 60, true, 210, false},
    {"a roulette win stores at most 100", 100, 0, false, 1, 101, false, 200, true},
    {"the heart test uses the unlimited sum", 150, 0, false, 1, 170, true, 250, true},
    {"a half multiplier truncates a first visit to nothing", 0, 0, false, 0.5f, 1, true, 0, false},
    {"the roulette ignores the multiplier", 0, 0, false, 0.5f, 40, false, 40, false},
    {"the multiplier applies to serves", 10, 0, false, 1.5f, 20, true, 40, false},
    {"zero adds nothing", 40, 0, false, 1, 0, true, 40, false},
    {"a negative gain adds nothing", 40, 0, false, 1, -30, true, 40, false},
    {"at the ceiling nothing more", 300, 0, false, 1, 20, true, 300, false},
};

TEST_F(TownsfolkRecords, GainRule) {
    for (const GainCase& c : kGains) {
        // The cases share one record, so the four fields a case depends on are set anew before its
        // gain.
        Records& r = Rec("ClientAtlas_3");
        r.Affection = c.points;
        r.actualDialogNumber = c.dialog;
        r.readyToTalk = c.ready;
        r.affectionMult = c.mult;
        keeper->AddClientAffection("ClientAtlas_3", c.value, c.useMod);
        EXPECT_EQ(r.Affection, c.expectedPoints) << c.shows;
        EXPECT_EQ(r.readyToTalk, c.expectedReady) << c.shows;
    }
}

TEST_F(TownsfolkRecords, GainByNumberAndUnknownNamesChangeNothingElse) {
    keeper->AddClientAffection(7, 30, false);
    EXPECT_EQ(keeper->GetClientAffection("ClientAtlas_7"), 30);
    EXPECT_EQ(keeper->ClientAffectionUntilHeart(7), 70);
    Rec("ClientAtlas_7").Affection = 200;
    // Standing exactly on a heart, the distance is to the next one: 200 points leave 100 to go,
    // not 0.
    EXPECT_EQ(keeper->ClientAffectionUntilHeart(7), 100);
    // The whole roster is compared as text, so a change to any saved field of any record would
    // show.
    std::string before = keeper->clientData.ToJsonText();
    keeper->AddClientAffection("Nobody", 50, true);
    keeper->AddClientAffection(999, 50, true);
    EXPECT_EQ(keeper->clientData.ToJsonText(), before);
}

TEST_F(TownsfolkRecords, LookupOfAnUnknownNameAnswersAsANewRecordAndLogs) {
    EXPECT_EQ(keeper->GetClientAffection("Stranger"), 0);
    EXPECT_EQ(keeper->GetClientCurrentDialog("Stranger"), 0);
    EXPECT_FALSE(keeper->GetClientTalkable("Stranger"));
    EXPECT_FALSE(keeper->GetClientNextSceneIsQuest("Stranger"));
    // A talk saved for a name without a record must simply return; the log is then expected to
    // mention that name.
    keeper->SaveClientTalk("Stranger");
    EXPECT_GE(Log::CountContaining("Stranger"), 1);
}

TEST_F(TownsfolkRecords, KnownClientsAreTheGrowingOnes) {
    Rec("ClientAtlas_1").Affection = 20;
    Rec("ClientAtlas_2").Affection = 300;
    Rec("ClientAtlas_4").Affection = 120;
    Rec("ClientAtlas_4").readyToTalk = true;
    Rec("ClientAtlas_5").Affection = 299;
    // Of the records touched, number 2 is left out because it is at the ceiling of 300 and number
    // 4 because a dialog is waiting. Number 5 at 299 still counts, and the untouched ones have no
    // points.
    EXPECT_EQ(keeper->GetKnownClients(), (std::vector<std::string>{"ClientAtlas_1", "ClientAtlas_5"}));
    EXPECT_EQ(keeper->GetClientCount(), 25);
}

TEST_F(TownsfolkRecords, TalkBookkeeping) {
    // Not ready: nothing changes and nothing is written.
    Files::Delete(ClientsAffection::FilePath());
    keeper->SaveClientTalk("ClientAtlas_0");
    EXPECT_EQ(keeper->GetClientCurrentDialog("ClientAtlas_0"), 0);
    EXPECT_FALSE(Files::Exists(ClientsAffection::FilePath()));
    keeper->SetClientTalkable("ClientAtlas_0");
    keeper->SetClientNextSceneIsQuest("ClientAtlas_0", true);
    // With the record ready, the talk moves the dialog from 0 to 1 and clears the ready flag, but
    // leaves the quest flag as it was set.
    keeper->SaveClientTalk("ClientAtlas_0");
    EXPECT_EQ(keeper->GetClientCurrentDialog("ClientAtlas_0"), 1);
    EXPECT_FALSE(keeper->GetClientTalkable("ClientAtlas_0"));
    EXPECT_TRUE(keeper->GetClientNextSceneIsQuest("ClientAtlas_0"));
    ASSERT_TRUE(Files::Exists(ClientsAffection::FilePath()));
}

TEST_F(TownsfolkRecords, FirstLaunchSeedsTheFileAndTheNextLaunchReadsIt) {
    auto seeded = Files::ReadAll(ClientsAffection::FilePath());
    ASSERT_TRUE(seeded);
    // The seeded file ends with a newline and the one SaveData writes does not, which tells the
    // two apart further down.
    EXPECT_EQ(seeded->back(), '\n');
    EXPECT_EQ(PrefStore::GetInt("ClientDataWaffleJSONInit", 0), 1);
    Rec("ClientAtlas_9").Affection = 42;
    keeper->SaveData();
    auto saved = Files::ReadAll(ClientsAffection::FilePath());
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->back(), '\n');
    // Compact, keys in field order.
    auto at = [&](const char* key) { return saved->find(key); };
    EXPECT_LT(at("\"spriteName\""), at("\"Affection\""));
    EXPECT_LT(at("\"actualTaskNumber\""), at("\"questInProgress\""));
    EXPECT_LT(at("\"questInProgress\""), at("\"affectionMult\""));
    EXPECT_EQ(saved->find(": "), std::string::npos);
    ClientsAffection* next = Make();
    EXPECT_EQ(next->GetClientAffection("ClientAtlas_9"), 42);
}

TEST_F(TownsfolkRecords, ABadFileIsKeptAsideAndTheRosterSeededAgain) {
    const std::string path = ClientsAffection::FilePath();
    struct Damage {
        const char* shows;
        const char* text;
        bool remove;
    };
    // Three ways to fail: text cut off in the middle, a record without its name, and a name of the
    // wrong type. The last entry has no file at all, so nothing is kept aside for it.
    const Damage damages[] = {{"not JSON", "{\"records\":[{", false},
                              {"wrong shape", "{\"records\":[{\"Affection\":3}]}", false},
                              {"a number where a name goes", "{\"records\":[{\"spriteName\":7}]}", false},
                              {"missing", "", true}};
    // Each damaged file is kept beside the earlier ones.
    const std::string keptAs[] = {path + ".bad", path + ".bad.2", path + ".bad.3", ""};
    for (size_t i = 0; i < std::size(damages); ++i) {
        const Damage& d = damages[i];
        if (d.remove) Files::Delete(path);
        else ASSERT_TRUE(Files::WriteAll(path, d.text));
        // Cleared in each round, so the message counted below belongs to this launch.
        Log::ClearHistory();
        ClientsAffection* next = Make();
        EXPECT_EQ(next->GetClientCount(), 25) << d.shows;
        EXPECT_GE(Log::CountContaining("Townsfolk records"), 1) << d.shows;
        if (!d.remove) {
            auto kept = Files::ReadAll(keptAs[i]);
            ASSERT_TRUE(kept) << d.shows;
            EXPECT_EQ(*kept, d.text) << d.shows;
        }
        // The launch must also have put a readable file back in place, not just filled the records
        // in memory.
        auto now = Files::ReadAll(path);
        ASSERT_TRUE(now);
        ClientData parsed;
        EXPECT_TRUE(ClientData::Parse(*now, parsed)) << d.shows;
    }
}

// Numbers in the saved records are held to their ranges when read, so a tampered file cannot make a
// gain overflow or a record stand past its last scene.
TEST_F(TownsfolkRecords, SavedNumbersOutOfRangeAreClamped) {
    // `gainOfOne` is how many points a gain of 1 adds after loading. It shows the clamped numbers
    // at work: a multiplier of 1e30 is held to the maximum and gives 10, one of -4 is held to 0
    // and gives nothing.
    struct Case {
        const char* field;
        const char* saved;
        int affection, dialog;
        float mult;
        int gainOfOne;
    };
    const Case kCases[] = {
        {"affectionMult", "1e30", 0, 0, Records::maxAffectionMult, 10},
        {"affectionMult", "-4", 0, 0, 0, 0},
        {"Affection", "1e12", Records::maxAffection, 0, 1, 0},
        {"Affection", "-50", 0, 0, 1, 1},
        {"actualDialogNumber", "-3", 0, 0, 1, 1},
        {"actualDialogNumber", "99999999999", 0, Records::maxSceneNumber, 1, 1},
    };
    for (const Case& c : kCases) {
        // The record has a name and one number only, so the other expected values are the defaults
        // for missing fields: 0 points, dialog 0, multiplier 1.
        const std::string text = std::string("{\"records\":[{\"spriteName\":\"Ann\",\"") + c.field + "\":" + c.saved +
                                 "}]}";
        ASSERT_TRUE(Files::WriteAll(ClientsAffection::FilePath(), text));
        ClientsAffection* next = Make();
        // A count of 1 shows that the file was accepted; had it been set aside, the seeded roster
        // of 25 would be here.
        ASSERT_EQ(next->GetClientCount(), 1) << c.field << " " << c.saved;
        const Records& r = *next->Find("Ann");
        EXPECT_EQ(r.Affection, c.affection) << c.field << " " << c.saved;
        EXPECT_EQ(r.actualDialogNumber, c.dialog) << c.field << " " << c.saved;
        EXPECT_FLOAT_EQ(r.affectionMult, c.mult) << c.field << " " << c.saved;
        // Copied as a number, because `r` refers to the record that the next call changes.
        const int before = r.Affection;
        next->AddClientAffection("Ann", 1, true);
        EXPECT_EQ(next->Find("Ann")->Affection - before, c.gainOfOne) << c.field << " " << c.saved;
    }
}

TEST_F(TownsfolkRecords, AddClientAppendsANewRecordEvenForAKnownName) {
    keeper->AddClient("PackFolk_0");
    keeper->AddClient("ClientAtlas_0");
    // The roster of 25 grows by two: the known name gets a second record and is not merged with
    // its first.
    EXPECT_EQ(keeper->GetClientCount(), 27);
    EXPECT_TRUE(keeper->IsClientExists("PackFolk_0"));
    EXPECT_FLOAT_EQ(keeper->clientData.records.back().affectionMult, 1);
}
}  // namespace
