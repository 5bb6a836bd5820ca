/*
 * Tests a typed key-value store that works in memory and, once opened, keeps its rows in an SQLite
 * file. The store is reached through static calls and shared by the whole process, so the fixture
 * closes it around each test. Results are compared from three sides: what the getters answer, what
 * SaveState and PendingWrites report, and what InFile reads from the file over a separate
 * connection. FaultyDisk makes the disk misbehave and is set up before the store is opened;
 * RunFrames turns the engine so that pending writes are retried; KillMidway runs a writer that
 * dies in the middle of its work.
 */
#include "support/FaultyDisk.h"
#include "support/TempFolder.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {
using namespace std::string_literals;

class PrefStoreTest : public ::testing::Test {
protected:
    // Close also empties the store, as the reopening test checks, so keys left by earlier code do
    // not leak into a test.
    void SetUp() override { PrefStore::Close(); }
    void TearDown() override { PrefStore::Close(); }
    std::string DatabasePath() const { return temp / "prefs.sqlite"; }
    // A fixture's members are destroyed after TearDown, so the store has let go of its file before
    // this goes.
    TempFolder temp;
};

// The same behaviour in memory (before Open) and on disk.
class PrefStoreKinds : public PrefStoreTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // The override replaces the base SetUp, so the closing has to be called for by hand, and
        // before Open.
        PrefStoreTest::SetUp();
        if (GetParam()) {
            ASSERT_TRUE(PrefStore::Open(DatabasePath()));
        }
    }
};

TEST_P(PrefStoreKinds, KindsDefaultsPresenceAndDeletion) {
    EXPECT_EQ(PrefStore::IsOpen(), GetParam());
    EXPECT_FALSE(PrefStore::HasKey("Day"));
    EXPECT_EQ(PrefStore::GetInt("Day", 1), 1);

    PrefStore::SetInt("Day", 4);
    PrefStore::SetFloat("volumeMusic", 0.25f);
    PrefStore::SetString("ActiveQuest", "Anna");
    EXPECT_EQ(PrefStore::GetInt("Day", 1), 4);
    // 0.25 is exact in binary and differs from the default of 0.3, so a plain comparison proves
    // that the stored value came back.
    EXPECT_EQ(PrefStore::GetFloat("volumeMusic", 0.3f), 0.25f);
    EXPECT_EQ(PrefStore::GetString("ActiveQuest", "none"), "Anna");
    EXPECT_FALSE(PrefStore::HasKey("day")) << "keys are case-sensitive";

    // Asking for another kind than the key holds yields the reader's default.
    EXPECT_EQ(PrefStore::GetFloat("Day", -1.f), -1.f);
    EXPECT_EQ(PrefStore::GetString("Day", "d"), "d");
    EXPECT_EQ(PrefStore::GetInt("ActiveQuest", 7), 7);

    // A write of another kind replaces the key.
    PrefStore::SetString("Day", "five");
    EXPECT_EQ(PrefStore::GetInt("Day", 1), 1);
    EXPECT_EQ(PrefStore::GetString("Day"), "five");
    // The kind has to change along with the value; had the old int stayed beside the string,
    // GetInt would still answer 4.
    EXPECT_EQ(PrefStore::Find("Day")->kind, PrefStore::Kind::String);

    PrefStore::DeleteKey("ActiveQuest");
    EXPECT_FALSE(PrefStore::HasKey("ActiveQuest"));
    EXPECT_EQ(PrefStore::GetString("ActiveQuest", "none"), "none");
    // Deleting a key that does not exist is allowed and does nothing.
    PrefStore::DeleteKey("never there");

    PrefStore::DeleteAll();
    EXPECT_TRUE(PrefStore::Dump().empty());
    EXPECT_EQ(PrefStore::GetFloat("volumeMusic", 0.3f), 0.3f);
}

// Runs the test above twice, with false for the store in memory and true for the one on disk.
INSTANTIATE_TEST_SUITE_P(MemoryAndFile, PrefStoreKinds, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST_F(PrefStoreTest, ReopenedStoreHoldsExactlyWhatWasWritten) {
    ASSERT_TRUE(PrefStore::Open(DatabasePath()));
    PrefStore::SetInt("Coins", std::numeric_limits<int>::max());
    PrefStore::SetInt("Gems", std::numeric_limits<int>::min());
    // 0.1f is not exact in binary, but a double holds any float without loss, so the value must
    // return bit for bit.
    PrefStore::SetFloat("AffectionAdBoost", 0.1f);
    PrefStore::SetFloat("Far", -std::numeric_limits<float>::infinity());
    PrefStore::SetString("loginDay", "2026-12-23 09:00:00");
    // The empty string is a valid key, and further down an empty value counts as present.
    PrefStore::SetString("", "empty key");
    // The s suffix keeps the text past the NUL; the store must go by length and not stop at the
    // zero byte.
    PrefStore::SetString("Odd", "caf\xc3\xa9 \0 nul"s);
    PrefStore::SetString("Empty", "");
    PrefStore::SetInt("Swapped", 3);
    PrefStore::SetFloat("Swapped", 2.5f);
    PrefStore::SetInt("Deleted", 1);
    PrefStore::DeleteKey("Deleted");
    // Taken before Close, because a closed store has nothing left to dump.
    auto before = PrefStore::Dump();
    PrefStore::Close();
    EXPECT_TRUE(PrefStore::Dump().empty());

    ASSERT_TRUE(PrefStore::Open(DatabasePath()));
    auto after = PrefStore::Dump();
    // An ASSERT, since the loop below indexes both lists by the same n. Comparing by position also
    // demands the same order after reopening.
    ASSERT_EQ(after.size(), before.size());
    for (size_t n = 0; n < after.size(); ++n) {
        SCOPED_TRACE(after[n].key);
        EXPECT_EQ(after[n].key, before[n].key);
        EXPECT_EQ(after[n].kind, before[n].kind);
        EXPECT_EQ(after[n].intValue, before[n].intValue);
        EXPECT_EQ(after[n].floatValue, before[n].floatValue);
        EXPECT_EQ(after[n].stringValue, before[n].stringValue);
    }
    EXPECT_EQ(PrefStore::GetFloat("AffectionAdBoost"), 0.1f);
    EXPECT_EQ(PrefStore::GetString("Odd"), "caf\xc3\xa9 \0 nul"s);
    // The later float write replaced the int, so reading an int gives the default even after a
    // reopen.
    EXPECT_EQ(PrefStore::GetInt("Swapped", -1), -1);
    EXPECT_FALSE(PrefStore::HasKey("Deleted"));

    PrefStore::DeleteAll();
    PrefStore::Close();
    ASSERT_TRUE(PrefStore::Open(DatabasePath()));
    EXPECT_TRUE(PrefStore::Dump().empty());
}

TEST_F(PrefStoreTest, AKilledWriterKeepsEveryWriteThatReturned) {
    const std::string path = DatabasePath();
    auto reported = KillMidway(
        [&](const auto& report) {
            if (!PrefStore::Open(path)) _exit(2);
            for (int n = 0;; ++n) {
                PrefStore::SetInt("k" + std::to_string(n), n);
                PrefStore::SetInt("Counter", n);
                // Reported after both writes have returned, so a reported n promises that k<n> and
                // a Counter of at least n are in the file.
                report(n);
            }
        },
        1500);
    ASSERT_GE(reported.size(), 1500u);

    ASSERT_TRUE(PrefStore::Open(path));
    for (int n : reported) ASSERT_EQ(PrefStore::GetInt("k" + std::to_string(n), -1), n);
    // The kill may fall after the next Counter write but before its report, so the file can be
    // ahead of the last number reported.
    EXPECT_GE(PrefStore::GetInt("Counter", -1), reported.back());
}

// Each function leaves a damaged file at the path with no store open on it, ready for the test to
// call Open.
struct Damage {
    const char* name;
    void (*apply)(const std::string& path);
};

void WriteGarbage(const std::string& path) {
    std::string text;
    // 22 characters 200 times make 4400 bytes, well over SQLite's 100-byte header, so the file is
    // not merely too short to be a database.
    for (int n = 0; n < 200; ++n) text += "not a database at all ";
    ASSERT_TRUE(Files::WriteAll(path, text));
}

// A real store whose pages after the header were overwritten.
void ScrambleStore(const std::string& path) {
    ASSERT_TRUE(PrefStore::Open(path));
    // 3000 values of 40 bytes are at least 120000 bytes, enough to spread the rows over many
    // pages.
    for (int n = 0; n < 3000; ++n) PrefStore::SetString("key" + std::to_string(n), std::string(40, 'v'));
    PrefStore::Close();
    auto bytes = Files::ReadAll(path);
    ASSERT_TRUE(bytes && bytes->size() > 16384);
    // Starting at 4096 leaves the SQLite header intact, so the file still looks like a database at
    // first sight. From there each seventh byte is replaced: position 4096 gets 0 and 4103 gets
    // 217, the low byte of at * 31.
    for (size_t at = 4096; at < bytes->size(); at += 7) (*bytes)[at] = static_cast<char>(at * 31);
    ASSERT_TRUE(Files::WriteAll(path, *bytes));
}

void TruncateStore(const std::string& path) {
    ASSERT_TRUE(PrefStore::Open(path));
    for (int n = 0; n < 3000; ++n) PrefStore::SetString("key" + std::to_string(n), std::string(40, 'v'));
    PrefStore::Close();
    auto bytes = Files::ReadAll(path);
    ASSERT_TRUE(bytes.has_value());
    // The header at the front survives while the later half of the pages is gone.
    ASSERT_TRUE(Files::WriteAll(path, bytes->substr(0, bytes->size() / 2)));
}

const Damage kDamages[] = {{"garbage", WriteGarbage}, {"scrambled", ScrambleStore}, {"truncated", TruncateStore}};

TEST_F(PrefStoreTest, ADamagedFileIsKeptAsideAndAFreshStoreStarts) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        TempFolder folder;
        const std::string path = folder / "prefs.sqlite";
        damage.apply(path);
        // Read before Open, which moves the damaged file away and puts a new one in its place.
        auto damagedBytes = Files::ReadAll(path);
        Log::ClearHistory();

        ASSERT_TRUE(PrefStore::Open(path));
        EXPECT_TRUE(PrefStore::Dump().empty());
        EXPECT_GE(Log::CountContaining("[error] PrefStore: the store " + path + " was damaged"), 1);
        std::string aside;
        // The end of the kept file's name is not predictable, so it is found by its prefix. A -wal
        // companion carries the same prefix but different bytes and is passed over.
        for (const auto& name : Files::ListFolder(folder.path))
            if (name.rfind("prefs.sqlite.damaged-", 0) == 0 && name.find("-wal") == std::string::npos) aside = name;
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(Files::ReadAll(folder / aside), damagedBytes);

        // The fresh store has to be a working file at the old path, so a write must survive a
        // close and a reopen.
        PrefStore::SetInt("Day", 2);
        PrefStore::Close();
        ASSERT_TRUE(PrefStore::Open(path));
        EXPECT_EQ(PrefStore::GetInt("Day"), 2);
        PrefStore::Close();
    }
}

// Edits the closed store file behind the game's back.
void Tamper(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Plain SQL goes past the store's own checks, which is how a row gets values that the setters
    // could not write.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(PrefStoreTest, AnUnreadableRowReadsAsMissingOnlyForItsKey) {
    struct Case {
        const char* name;
        const char* sql;
    };
    // 4294967296 is 2^32: cut down to 32 bits it would read as a believable 0, so the store has to
    // check the range rather than cast.
    const Case cases[] = {
        {"an int beyond 32 bits", "UPDATE prefs SET ival = 4294967296 WHERE key = 'Day'"},
        {"an unknown kind", "UPDATE prefs SET kind = 7 WHERE key = 'Day'"},
    };
    const std::string path = DatabasePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PrefStore::Open(path));
        PrefStore::SetInt("Day", 5);
        PrefStore::SetInt("Coins", 77);
        PrefStore::SetString("Cups", "CatsCup");
        PrefStore::Close();
        Tamper(path, c.sql);
        Log::ClearHistory();

        ASSERT_TRUE(PrefStore::Open(path));
        EXPECT_FALSE(PrefStore::HasKey("Day"));
        EXPECT_EQ(PrefStore::GetInt("Day", 1), 1);
        // Tells a key whose row is broken from one that was never written, although both read as
        // the default.
        EXPECT_TRUE(PrefStore::WasUnreadable("Day"));
        EXPECT_FALSE(PrefStore::WasUnreadable("Coins"));
        EXPECT_EQ(PrefStore::GetInt("Coins"), 77);
        EXPECT_EQ(PrefStore::GetString("Cups"), "CatsCup");
        // Coins and Cups; the unreadable key is left out of the dump.
        EXPECT_EQ(PrefStore::Dump().size(), 2u);
        EXPECT_GE(Log::CountContaining("\"Day\" cannot be read"), 1);

        // A write mends the row; reopened, it is an ordinary key again.
        PrefStore::SetInt("Day", 6);
        EXPECT_FALSE(PrefStore::WasUnreadable("Day"));
        PrefStore::Close();
        // Without the reopen, the check could be satisfied by memory while the row in the file was
        // still broken.
        ASSERT_TRUE(PrefStore::Open(path));
        EXPECT_EQ(PrefStore::GetInt("Day"), 6);
        EXPECT_FALSE(PrefStore::WasUnreadable("Day"));
        PrefStore::Close();
    }

    // Deleting an unreadable key takes its row out of the file too.
    Tamper(path, cases[1].sql);
    ASSERT_TRUE(PrefStore::Open(path));
    ASSERT_TRUE(PrefStore::WasUnreadable("Day"));
    PrefStore::DeleteKey("Day");
    PrefStore::Close();
    // If the delete had touched only memory, the broken row would be found again here and reported
    // as unreadable.
    ASSERT_TRUE(PrefStore::Open(path));
    EXPECT_FALSE(PrefStore::WasUnreadable("Day"));
    EXPECT_FALSE(PrefStore::HasKey("Day"));
}

TEST_F(PrefStoreTest, AValueOfAnotherKindIsLoggedOnceAndReadsAsTheDefault) {
    ASSERT_TRUE(PrefStore::Open(DatabasePath()));
    PrefStore::SetString("Coins", "lots");  // as a tampered save has it
    // Quiet does not stop the history from recording, which the count below relies on.
    Log::SetQuiet(true);
    Log::ClearHistory();
    EXPECT_EQ(PrefStore::GetInt("Coins", 0), 0);
    EXPECT_EQ(PrefStore::GetInt("Coins", 0), 0);
    // Two reads, one line: a getter that runs every frame must not flood the log.
    EXPECT_EQ(Log::CountContaining("\"Coins\" is string, read as int"), 1);
    EXPECT_TRUE(PrefStore::HasKey("Coins")) << "the value stays for a look";
    Log::SetQuiet(false);
}

TEST_F(PrefStoreTest, SavedIntsOutsideTheirRangeReadAsTheNearestBound) {
    PrefStore::SetIntRange("Level", 1, 65);
    struct Case {
        int stored, read;
    };
    // Values below the range read as 1 and values above it as 65, so -1 becomes 1 and 66 becomes
    // 65; the bounds themselves are part of the range.
    const Case cases[] = {{-1, 1},  {std::numeric_limits<int>::min(), 1}, {1, 1}, {40, 40}, {65, 65},
                          {66, 65}, {std::numeric_limits<int>::max(), 65}};
    for (const Case& c : cases) {
        PrefStore::SetInt("Level", c.stored);
        EXPECT_EQ(PrefStore::GetInt("Level", 0), c.read) << c.stored;
        // The driver still sees what is stored.
        EXPECT_EQ(PrefStore::Find("Level")->intValue, c.stored);
    }
    PrefStore::DeleteKey("Level");
    // The default of 0 lies outside 1 to 65 and is still returned as given: the range applies to
    // stored values, not to defaults.
    EXPECT_EQ(PrefStore::GetInt("Level", 0), 0) << "a missing key reads as the reader's default";
    PrefStore::SetInt("Other", -5);
    EXPECT_EQ(PrefStore::GetInt("Other"), -5);
    PrefStore::ClearIntRanges();
    PrefStore::SetInt("Level", 66);
    EXPECT_EQ(PrefStore::GetInt("Level"), 66);
}

TEST_F(PrefStoreTest, AnUnwritableDataFolderKeepsTheStoreInMemory) {
    ASSERT_TRUE(Files::WriteAll(temp / "blocker", "x"));
    Log::ClearHistory();

    // The path leads through a regular file, so its folder cannot be made, whatever rights the
    // user has.
    EXPECT_FALSE(PrefStore::Open(temp / "blocker/data/prefs.sqlite"));
    EXPECT_FALSE(PrefStore::IsOpen());
    EXPECT_GE(Log::CountContaining("kept in memory"), 1);
    PrefStore::SetInt("Coins", 12);
    EXPECT_EQ(PrefStore::GetInt("Coins"), 12);
}

// What the file itself holds for `key`, read through a connection of its own (past any faulty disk).
std::optional<std::string> InFile(const std::string& path, const char* key) {
    sqlite3* db = nullptr;
    // Stays empty when there is no row for the key, and also when the file cannot be opened or
    // queried.
    std::optional<std::string> value;
    // Naming the "unix" file system goes around whichever one is the default at the moment.
    // Read-only mode means the check cannot create or change the file.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, "unix") == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        // Takes the first column that is not NULL, so one query serves strings, ints and floats.
        // Numbers come out as text, which is why the tests compare with "2" and not 2.
        if (sqlite3_prepare_v2(db, "SELECT coalesce(sval, ival, fval) FROM prefs WHERE key = ?1", -1, &select,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(select, 1, key, -1, SQLITE_STATIC);
            // The text belongs to the statement, so it is copied into the string before finalize
            // frees it.
            if (sqlite3_step(select) == SQLITE_ROW)
                value = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        }
        // Finalizing a null statement does nothing, so a failed prepare needs no branch of its
        // own. It must come before the close, which refuses while a statement is alive.
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return value;
}

void RunFrames(int n) {
    // Steps of a sixtieth of a second, so 60 frames are one second of engine time. Retries go by
    // frames here, and no real waiting is needed.
    for (int i = 0; i < n; ++i) Engine::Frame(1.f / 60);
}

using Status = PrefStore::SaveStatus;

TEST_F(PrefStoreTest, AWriteTheDiskRefusesStaysPendingUntilItLands) {
    // The ways a refused write may still reach the file: a retry during later frames, an explicit
    // Sync, or the last attempt made by Close.
    enum class Landing { Frames, Sync, Close };
    struct Case {
        const char* name;
        FaultyDisk::Fault fault;
        Status status;
        Landing landing;
    };
    const Case cases[] = {
        {"full disk, next frames", FaultyDisk::Fault::Full, Status::StorageFull, Landing::Frames},
        {"full disk, sync", FaultyDisk::Fault::Full, Status::StorageFull, Landing::Sync},
        {"full disk, close", FaultyDisk::Fault::Full, Status::StorageFull, Landing::Close},
        {"I/O error, next frames", FaultyDisk::Fault::WriteError, Status::WriteError, Landing::Frames},
        {"I/O error, close", FaultyDisk::Fault::WriteError, Status::WriteError, Landing::Close},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder / "prefs.sqlite";
        FaultyDisk disk;
        ASSERT_TRUE(PrefStore::Open(path));
        PrefStore::SetInt("Coins", 1);
        PrefStore::SetInt("Day", 4);
        // A healthy start puts known rows in the file, so it can be seen later whether the refused
        // writes touched them.
        EXPECT_EQ(PrefStore::SaveState(), Status::Saved);

        disk.Set(c.fault);
        PrefStore::SetInt("Coins", 2);
        PrefStore::SetString("Cups", "CatsCup");
        PrefStore::DeleteKey("Day");
        EXPECT_EQ(PrefStore::SaveState(), c.status);
        EXPECT_TRUE(PrefStore::IsFailing());
        // A changed key, a new key and a deleted key: a delete that did not land has to be
        // remembered like a write.
        EXPECT_EQ(PrefStore::PendingWrites(), 3u);
        EXPECT_EQ(PrefStore::GetInt("Coins"), 2) << "reads see the write at once";
        RunFrames(120);
        EXPECT_EQ(PrefStore::SaveState(), c.status) << "retries fail while the disk does";
        // The file keeps the old value while the getter already answers 2.
        EXPECT_EQ(InFile(path, "Coins"), "1");

        disk.Set(FaultyDisk::Fault::None);
        switch (c.landing) {
            case Landing::Frames: RunFrames(40); break;
            case Landing::Sync: PrefStore::Sync(); break;
            case Landing::Close: PrefStore::Close(); break;
        }
        // After Close there is no store left to ask for its state, so that row is judged by the
        // file alone.
        if (c.landing != Landing::Close) {
            EXPECT_EQ(PrefStore::SaveState(), Status::Saved);
            EXPECT_EQ(PrefStore::PendingWrites(), 0u);
        }
        EXPECT_EQ(InFile(path, "Coins"), "2");
        EXPECT_EQ(InFile(path, "Cups"), "CatsCup");
        EXPECT_EQ(InFile(path, "Day"), std::nullopt);
        // Closes the store while the faulty disk and the folder of this round still exist; they go
        // at the end of the loop body.
        PrefStore::Close();
    }
}

TEST_F(PrefStoreTest, AWriteToALockedFileDoesNotWaitAndLandsOnceTheLockGoes) {
    const std::string path = DatabasePath();
    ASSERT_TRUE(PrefStore::Open(path));
    PrefStore::SetInt("Coins", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // The second connection now holds the write lock until its COMMIT, as another program with the
    // save open might.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    for (int n = 2; n <= 40; ++n) PrefStore::SetInt("Coins", n);
    PrefStore::SetInt("Level", 3);
    EXPECT_EQ(PrefStore::SaveState(), Status::Locked);
    // 39 writes to Coins and one to Level leave two entries, because pending writes are kept by
    // key and the latest value replaces the one before.
    EXPECT_EQ(PrefStore::PendingWrites(), 2u);
    RunFrames(60);
    EXPECT_EQ(PrefStore::SaveState(), Status::Locked);
    EXPECT_EQ(PrefStore::GetInt("Coins"), 40);

    // The transaction changed nothing, so committing it merely gives the lock back.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    RunFrames(40);
    EXPECT_EQ(PrefStore::SaveState(), Status::Saved);
    EXPECT_EQ(InFile(path, "Coins"), "40");
    EXPECT_EQ(InFile(path, "Level"), "3");
}

// A save on a medium that takes no writes (a read-only mount, a full disk at start) is played with,
// not replaced by an empty one, and the file is left as it was.
TEST_F(PrefStoreTest, ASaveThatCannotBeWrittenIsOpenedForReading) {
    struct Case {
        const char* name;
        FaultyDisk::Fault fault;
        Status status;
    };
    const Case cases[] = {
        {"read-only medium", FaultyDisk::Fault::ReadOnly, Status::ReadOnly},
        {"full disk", FaultyDisk::Fault::Full, Status::StorageFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder / "prefs.sqlite";
        FaultyDisk disk;
        ASSERT_TRUE(PrefStore::Open(path));
        PrefStore::SetInt("Day", 9);
        PrefStore::SetInt("Level", 12);
        PrefStore::SetString("Cups", "CatsCup");
        PrefStore::Close();

        disk.Set(c.fault);
        // Open reports failure because the file cannot be written, yet the rows below were loaded
        // from it.
        EXPECT_FALSE(PrefStore::Open(path));
        EXPECT_EQ(PrefStore::SaveState(), c.status);
        EXPECT_EQ(PrefStore::GetInt("Day"), 9);
        EXPECT_EQ(PrefStore::GetInt("Level"), 12);
        EXPECT_EQ(PrefStore::GetString("Cups"), "CatsCup");
        PrefStore::SetInt("Day", 10);
        EXPECT_EQ(PrefStore::GetInt("Day"), 10) << "changes are kept in memory";
        RunFrames(100);
        // Closed while the fault is still on, so the changed Day has nowhere to land. With the
        // fault lifted first, the full-disk row could write its 10, as the next test shows.
        PrefStore::Close();
        disk.Set(FaultyDisk::Fault::None);
        EXPECT_EQ(InFile(path, "Day"), "9");
        EXPECT_EQ(InFile(path, "Level"), "12");
    }
}

TEST_F(PrefStoreTest, ChangesMadeWhileTheDiskWasFullAtStartLandWhenSpaceReturns) {
    const std::string path = DatabasePath();
    FaultyDisk disk;
    ASSERT_TRUE(PrefStore::Open(path));
    PrefStore::SetInt("Day", 9);
    PrefStore::SetInt("Gems", 3);
    PrefStore::Close();

    disk.Set(FaultyDisk::Fault::Full);
    EXPECT_FALSE(PrefStore::Open(path));
    // One change and one delete on top of rows loaded from the file; both have to be carried over
    // when writing becomes possible.
    PrefStore::SetInt("Day", 10);
    PrefStore::DeleteKey("Gems");
    RunFrames(60);
    EXPECT_EQ(PrefStore::SaveState(), Status::StorageFull);

    disk.Set(FaultyDisk::Fault::None);
    RunFrames(40);
    EXPECT_EQ(PrefStore::SaveState(), Status::Saved);
    // The store turned into an open one by itself during the frames, with no second call to Open.
    EXPECT_TRUE(PrefStore::IsOpen());
    EXPECT_EQ(InFile(path, "Day"), "10");
    EXPECT_EQ(InFile(path, "Gems"), std::nullopt);
}

TEST_F(PrefStoreTest, ASaveThatCannotBeReadIsNeverWrittenOver) {
    const std::string path = DatabasePath();
    FaultyDisk disk;
    ASSERT_TRUE(PrefStore::Open(path));
    PrefStore::SetInt("Day", 9);
    PrefStore::Close();

    disk.Set(FaultyDisk::Fault::Unreadable);
    EXPECT_FALSE(PrefStore::Open(path));
    EXPECT_EQ(PrefStore::SaveState(), Status::ReadOnly);
    // The row is still in the file but could not be read, so to the game this looks just like a
    // new player's store.
    EXPECT_FALSE(PrefStore::HasKey("Day"));
    // The disk is healthy again before the wipe, so what protects the file from here on is the
    // store's own refusal and not the fault.
    disk.Set(FaultyDisk::Fault::None);
    // What a start screen does for a store without "Day": a new player's wipe.
    PrefStore::DeleteAll();
    PrefStore::SetInt("Coins", 0);
    // Time enough for a retry, had the store kept the wipe and the new Coins as pending writes.
    RunFrames(100);
    PrefStore::Close();
    EXPECT_EQ(InFile(path, "Day"), "9");
    EXPECT_EQ(InFile(path, "Coins"), std::nullopt);
}

TEST_F(PrefStoreTest, ABatchReachesTheFileInOneCommitWhenTheOutermostScopeEnds) {
    const std::string path = DatabasePath();
    ASSERT_TRUE(PrefStore::Open(path));
    PrefStore::SetInt("Coins", 100);
    {
        PrefStore::Batch outer;
        PrefStore::SetInt("Coins", 40);
        {
            PrefStore::Batch inner;
            PrefStore::SetInt("Stove_purchased", 1);
            PrefStore::DeleteKey("Coins");
            // Set, deleted and set again within one batch: the last operation on a key decides, so
            // 60 has to win over both the 40 and the delete.
            PrefStore::SetInt("Coins", 60);
        }
        EXPECT_EQ(PrefStore::GetInt("Coins"), 60) << "reads see a batch's writes at once";
        EXPECT_EQ(InFile(path, "Coins"), "100") << "an inner scope commits nothing";
        EXPECT_EQ(InFile(path, "Stove_purchased"), std::nullopt);
        RunFrames(3);
        EXPECT_EQ(InFile(path, "Coins"), "100") << "nor does a frame end inside a batch";
    }
    // No frame has run since the scope closed, so the commit happens in the outer Batch's
    // destructor.
    EXPECT_EQ(InFile(path, "Coins"), "60");
    EXPECT_EQ(InFile(path, "Stove_purchased"), "1");
    EXPECT_EQ(PrefStore::PendingWrites(), 0u);

    // A batch with a wipe in it: the rows written after the wipe stay.
    {
        PrefStore::Batch batch;
        // Order within a batch counts: a wipe applied last would take Day with it, and one left
        // out would keep Coins.
        PrefStore::DeleteAll();
        PrefStore::SetInt("Day", 2);
    }
    EXPECT_EQ(InFile(path, "Coins"), std::nullopt);
    EXPECT_EQ(InFile(path, "Day"), "2");
}

// A global, because the hook is a plain function and cannot carry any state of its own.
int writesBeforeKill = 0;
void KillAtTheChosenWrite() {
    // SIGKILL cannot be caught, so no destructor or exit handler gets to finish the open batch.
    if (--writesBeforeKill == 0) ::kill(::getpid(), SIGKILL);
}

TEST_F(PrefStoreTest, AKilledRunKeepsAllOfABatchOrNoneOfIt) {
    // Each round pays 10 coins for one item, as a market purchase does: the pair must never split,
    // wherever among its writes the run dies.
    constexpr int kRounds = 20;
    // Must match the number of SetInt calls in the batch below, since the kill position is worked
    // out from it.
    constexpr int kWritesPerRound = 3;
    for (int kill = 1; kill <= kWritesPerRound; ++kill) {
        SCOPED_TRACE("killed after write " + std::to_string(kill) + " of a round");
        TempFolder folder;
        const std::string path = folder / "prefs.sqlite";
        auto reported = KillMidway(
            [&](const auto& report) {
                if (!PrefStore::Open(path)) _exit(2);
                PrefStore::SetInt("Coins", 1000);
                // Gives 61, 62 or 63: twenty full rounds of three writes, then death after the
                // first, second or third write of the next. Even the third comes before the
                // batch's scope ends, so that round must vanish.
                writesBeforeKill = kRounds * kWritesPerRound + kill;
                // Installed after the opening 1000 coins are written, so that write is not
                // counted.
                PrefStore::SetAfterWriteHook(&KillAtTheChosenWrite);
                for (int n = 0;; ++n) {
                    {
                        PrefStore::Batch batch;
                        PrefStore::SetInt("Coins", PrefStore::GetInt("Coins") - 10);
                        PrefStore::SetInt("Item" + std::to_string(n) + "_purchased", 1);
                        PrefStore::SetInt("Bought", n + 1);
                    }
                    // Outside the batch's scope, so a round is reported once it has been
                    // committed.
                    report(n);
                }
            },
            1000);
        // The hook ends the writer long before the 1000 reports asked for, so exactly the rounds 0
        // to 19 were reported.
        ASSERT_EQ(reported.size(), static_cast<size_t>(kRounds));

        ASSERT_TRUE(PrefStore::Open(path));
        EXPECT_EQ(PrefStore::GetInt("Bought"), kRounds);
        // 1000 less 20 times 10 is 800. A split round would show as 790 coins, or as Item20 owned
        // without being paid for.
        EXPECT_EQ(PrefStore::GetInt("Coins"), 1000 - 10 * kRounds);
        EXPECT_FALSE(PrefStore::HasKey("Item" + std::to_string(kRounds) + "_purchased"));
        PrefStore::Close();
    }
}

TEST_F(PrefStoreTest, ABatchWhileTheDiskIsFullLandsWhole) {
    const std::string path = DatabasePath();
    FaultyDisk disk;
    ASSERT_TRUE(PrefStore::Open(path));
    PrefStore::SetInt("Coins", 100);
    disk.Set(FaultyDisk::Fault::Full);
    {
        // The commit at the end of this scope fails, so both writes have to stay pending together.
        PrefStore::Batch batch;
        PrefStore::SetInt("Coins", 90);
        PrefStore::SetInt("Stove_purchased", 1);
    }
    EXPECT_EQ(PrefStore::SaveState(), Status::StorageFull);
    disk.Set(FaultyDisk::Fault::None);
    RunFrames(40);
    // Coins and the item arrive once space is back, so the payment and the purchase stay paired.
    EXPECT_EQ(InFile(path, "Coins"), "90");
    EXPECT_EQ(InFile(path, "Stove_purchased"), "1");
}
}  // namespace
