/*
 * Checks how experience turns into levels: the points each level needs, what a gain does when it
 * reaches the need, and how a start copes with missing, damaged or out-of-range saved values.
 * LevelScene::Make adds the component and steps the engine, so saved values have to be written
 * before it is called. Gains then arrive through the static OnExpChanged event, and results are
 * read from both the component and the store. The tests that loop over cases reset the engine at
 * the end of each one, so that the next starts without the previous player.
 */
#include <sqlite3.h>

#include <limits>

#include "ShellScene.h"
#include "shell/CheatPanel.h"
#include "shell/DayEvents.h"
#include "shell/PlayerLevel.h"

TEST(PlayerLevelNeeds, LevelsOneToTen) {
    // The index is level - 1: level 1 needs 11 points and level 10 needs 84.
    const int needs[] = {11, 19, 25, 34, 40, 49, 56, 65, 73, 84};
    for (int level = 1; level <= 10; ++level) EXPECT_EQ(PlayerLevel::GetNeededExp(level), needs[level - 1]) << level;
}

namespace {
struct LevelScene : ShellScene {
    // The step lets the component start and load the save before a test looks at it. No test uses
    // the pointer past Engine::Reset.
    PlayerLevel* Make() {
        auto* p = GameObject::Create("PlayerLevel")->AddComponent<PlayerLevel>();
        Step();
        return p;
    }
};
}  // namespace

TEST_F(LevelScene, NewPlayerStartsAtLevelOneNeedingEleven) {
    PlayerLevel* p = Make();
    EXPECT_EQ(p->level, 1);
    EXPECT_EQ(p->exp, 0);
    EXPECT_EQ(p->neededExp, 11);
    // The fallback of 0 tells a stored level 1 from a missing row: the start itself has to write
    // both keys.
    EXPECT_EQ(PrefStore::GetInt("Level", 0), 1);
    EXPECT_TRUE(PrefStore::HasKey("Exp"));
}

TEST_F(LevelScene, LevelUpAtTheNeedDropsTheOvershoot) {
    struct Case {
        int savedExp, added, level, exp, need;
    };
    // Level 1 needs 11 points. 10 + 5 = 15 passes that by 4, yet level 2 begins at 0; 3 + 2 = 5
    // falls short, so level and need stay.
    const Case cases[] = {{10, 1, 2, 0, 19}, {10, 5, 2, 0, 19}, {3, 2, 1, 5, 11}};
    for (const auto& c : cases) {
        PrefStore::SetInt("Exp", c.savedExp);
        PrefStore::SetInt("Level", 1);
        PlayerLevel* p = Make();
        std::vector<int> levels;
        // Added after the start, so only a level reached through the gain below is counted.
        Connection onNewLevel = PlayerLevel::NewLevel.Add([&](int l) { levels.push_back(l); });
        PlayerLevel::OnExpChanged.Invoke(c.added);
        onNewLevel.Disconnect();
        EXPECT_EQ(p->level, c.level);
        EXPECT_EQ(p->exp, c.exp);
        EXPECT_EQ(p->neededExp, c.need);
        // With -1 as the fallback, a saved 0 cannot be confused with a missing row.
        EXPECT_EQ(PrefStore::GetInt("Exp", -1), c.exp);
        EXPECT_EQ(PrefStore::GetInt("Level", -1), c.level);
        EXPECT_EQ(levels.size(), c.level > 1 ? 1u : 0u);
        Engine::Reset();
    }
}

TEST_F(LevelScene, ExperienceAfterTheDaysLastClientIsIgnored) {
    PlayerLevel* p = Make();
    PlayerLevel::OnExpChanged.Invoke(2);
    // From this event on gains are dropped: the total stays at 2 instead of reaching 5.
    DayEvents::LastClientLeft.Invoke();
    PlayerLevel::OnExpChanged.Invoke(3);
    EXPECT_EQ(p->exp, 2);
    EXPECT_EQ(PrefStore::GetInt("Exp"), 2);
}

TEST_F(LevelScene, CheatPanelRaisesTheStoredLevelAtTheNeed) {
    PrefStore::SetInt("Exp", 0);
    PrefStore::SetInt("Level", 1);
    // No PlayerLevel exists in this test, so the panel works on the stored numbers alone. Ten of
    // the 11 points leave level 1; one more reaches the need.
    CheatPanel::AddExp(10);
    EXPECT_EQ(PrefStore::GetInt("Level"), 1);
    CheatPanel::AddExp(1);
    EXPECT_EQ(PrefStore::GetInt("Level"), 2);
    CheatPanel::AddCoins(30);
    // Gems may go below zero: nothing clamps the stored sum.
    CheatPanel::AddGems(-2);
    EXPECT_EQ(PrefStore::GetInt("Coins"), 30);
    EXPECT_EQ(PrefStore::GetInt("Gems"), -2);
}

// A save that lost only its "Exp" row (damaged, or never written) is a player's, not a new one.
TEST_F(LevelScene, APlayerWhoseExperienceIsUnreadableOrMissingKeepsTheirLevel) {
    struct Case {
        const char* name;
        const char* tamper;  // done to the closed file of a level-7 player with 5 points
        bool cheatPanel;     // the debugging panel starts first
        int level, exp;
    };
    // Losing the experience costs the points and nothing else: level 7 stays, with 0 points. Only
    // a save with no rows at all starts again at level 1.
    const Case cases[] = {
        {"whole save", nullptr, false, 7, 5},
        {"unreadable Exp", "UPDATE prefs SET kind = 7 WHERE key = 'Exp'", false, 7, 0},
        {"Exp beyond 32 bits", "UPDATE prefs SET ival = 4294967296 WHERE key = 'Exp'", false, 7, 0},
        {"no Exp", "DELETE FROM prefs WHERE key = 'Exp'", false, 7, 0},
        {"no Exp, cheat panel first", "DELETE FROM prefs WHERE key = 'Exp'", true, 7, 0},
        {"new player", "DELETE FROM prefs", false, 1, 0},
    };
    const std::string path = folder / "prefs.sqlite";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PrefStore::Open(path));
        PrefStore::DeleteAll();
        PrefStore::SetInt("Level", 7);
        PrefStore::SetInt("Exp", 5);
        // Closed so that the rows are in the file, and the store is out of the way, before the
        // statement below changes them.
        PrefStore::Close();
        if (c.tamper) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, c.tamper, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        ASSERT_TRUE(PrefStore::Open(path));
        // The panel starts ahead of PlayerLevel here, so whatever it does at its start must not
        // make this save pass for a new player's.
        if (c.cheatPanel) {
            GameObject::Create("CheatPanel")->AddComponent<CheatPanel>();
            Step();
        }
        PlayerLevel* p = Make();
        EXPECT_EQ(p->level, c.level);
        EXPECT_EQ(p->exp, c.exp);
        EXPECT_EQ(PrefStore::GetInt("Level", 0), c.level);
        EXPECT_EQ(PrefStore::GetInt("Exp", -1), c.exp) << "the experience row is whole again";
        Engine::Reset();
        // The next case opens the same path again and rewrites it from the start.
        PrefStore::Close();
    }
}

TEST(PlayerLevelNeeds, EveryLevelAStoreCanHoldNeedsAtLeastOnePoint) {
    const int levels[] = {std::numeric_limits<int>::min(), -1, 0, 1, 64, 65, 66, 1000, std::numeric_limits<int>::max()};
    // A need of zero or less would be met by a total of 0, so levelling up could go on without
    // end.
    for (int level : levels) EXPECT_GT(PlayerLevel::GetNeededExp(level), 0) << level;
    // Levels outside the range borrow the need of the nearest end: -1 that of level 1, and 66 that
    // of kMaxLevel.
    EXPECT_EQ(PlayerLevel::GetNeededExp(-1), PlayerLevel::GetNeededExp(1));
    EXPECT_EQ(PlayerLevel::GetNeededExp(66), PlayerLevel::GetNeededExp(PlayerLevel::kMaxLevel));
}

TEST_F(LevelScene, AStartWithAnOutOfRangeSavedLevelNeitherRecursesNorLeavesTheRange) {
    struct Case {
        int savedLevel, savedExp, level;
    };
    const int kMax = std::numeric_limits<int>::max();
    // Levels below 1 load as 1 and those above the top as kMaxLevel. The last case has a valid
    // level with negative points: the level is kept and the points come back as 0 or more.
    const Case cases[] = {{-1, 0, 1},
                          {-100, 5, 1},
                          {66, 0, PlayerLevel::kMaxLevel},
                          {1000, 3, PlayerLevel::kMaxLevel},
                          {kMax, kMax, PlayerLevel::kMaxLevel},
                          {3, -40, 3}};
    for (const auto& c : cases) {
        PrefStore::SetInt("Level", c.savedLevel);
        PrefStore::SetInt("Exp", c.savedExp);
        PlayerLevel* p = Make();
        EXPECT_EQ(p->level, c.level) << c.savedLevel;
        EXPECT_GT(p->neededExp, 0);
        EXPECT_GE(p->exp, 0);
        // The largest possible gain: added to any total above 0, a plain int sum would overflow,
        // so the total has to stop at a limit.
        PlayerLevel::OnExpChanged.Invoke(kMax);
        EXPECT_GE(p->exp, 0) << "experience saturates";
        EXPECT_LE(p->level, PlayerLevel::kMaxLevel);
        Engine::Reset();
    }
}
