/*
 * Runs AnalyticsOutbox against a real SQLite file and a text log in a temporary folder. Record
 * puts reports in a queue, and EndFrame, Close or a full queue moves them to disk, so the tests
 * compare what the outbox says it holds with what a second read-only connection finds committed.
 * Further cases cover the cap that pushes out the oldest rows, log rotation, the in-memory
 * history, a table with fewer columns, and stored batches. The cap is read from an environment
 * variable during Open, so a test has to set it before opening.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>

#include "analytics/AnalyticsOutbox.h"
#include "engine/core/Log.h"
#include "support/TempFolder.h"

namespace {
// A file that cannot be opened gives 0 lines, so a log that does not exist yet counts as empty.
int LinesIn(const std::string& path) {
    std::ifstream file(path);
    int lines = 0;
    for (std::string line; std::getline(file, line);) ++lines;
    return lines;
}

// Rows as another reader of the file sees them: only what has been committed.
int CommittedRows(const std::string& folder) {
    sqlite3* db = nullptr;
    // Stays -1 when the file or table cannot be read, so a failed read is not mistaken for an
    // empty outbox.
    int count = -1;
    if (sqlite3_open_v2((folder + "/analytics.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM outbox;", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            count = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    // SQLite normally hands back a handle even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    return count;
}

// Makes frames * perFrame reports, with "stage" holding the frame index. In a fresh outbox, 4
// frames of 10 give 40 rows with stages 0 to 3, which lets a test tell from a row's stage which
// frame it came from.
void RecordFrames(AnalyticsOutbox& outbox, int frames, int perFrame) {
    for (int f = 0; f < frames; ++f) {
        for (int k = 0; k < perFrame; ++k) outbox.Record("event", "event", "Booster_used", {{"stage", f}});
        outbox.EndFrame();
    }
}

// The setting is cleared both before and after a test because the environment belongs to the whole
// process; a cap left behind would change the next outbox opened. The log history is cleared so
// that message counts start from zero.
class AnalyticsOutboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearHistory();
        unsetenv("TILECAFE_ANALYTICS_OUTBOX_CAP");
    }
    void TearDown() override { unsetenv("TILECAFE_ANALYTICS_OUTBOX_CAP"); }
    TempFolder folder;
};
}  // namespace

TEST_F(AnalyticsOutboxTest, AFramesReportsReachTheDiskTogetherAtItsEnd) {
    AnalyticsOutbox outbox;
    ASSERT_TRUE(outbox.Open(folder.path));
    for (int k = 0; k < 3; ++k) outbox.Record("product", "event", "[level] started", {{"level_ID", k}});
    EXPECT_EQ(CommittedRows(folder.path), 0) << "nothing is written while the frame runs";
    EXPECT_EQ(LinesIn(folder / "analytics.log"), 0);

    outbox.EndFrame();
    EXPECT_EQ(CommittedRows(folder.path), 3);
    EXPECT_EQ(LinesIn(folder / "analytics.log"), 3);

    // Reports of a frame that never ended are written when the outbox closes.
    outbox.Record("product", "event", "[level] ended", {});
    // Close has to write the queue itself here, since no EndFrame follows the fourth report.
    outbox.Close();
    AnalyticsOutbox reopened;
    ASSERT_TRUE(reopened.Open(folder.path));
    EXPECT_EQ(reopened.PendingCount(), 4);
    EXPECT_EQ(LinesIn(folder / "analytics.log"), 4);
    auto rows = reopened.Pending(10);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.back().report["name"], "[level] ended");
}

TEST_F(AnalyticsOutboxTest, PastTheCapTheOldestUnsentReportsAreDroppedAndCounted) {
    AnalyticsOutbox outbox;
    ASSERT_TRUE(outbox.Open(folder.path));
    outbox.SetCap(10);
    // 25 reports against a cap of 10: seq 1 to 15 are dropped and 16 to 25 stay.
    RecordFrames(outbox, 5, 5);

    EXPECT_EQ(outbox.PendingCount(), 10);
    EXPECT_EQ(outbox.dropped(), 15);
    auto rows = outbox.Pending(100);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front().report["seq"], 16) << "the newest reports stay";
    EXPECT_EQ(rows.back().report["seq"], 25);
    EXPECT_EQ(Log::CountContaining("oldest unsent reports dropped"), 1)
        << "logged when dropping starts, not per report";

    // Acknowledged rows make room again; the count follows.
    outbox.Acknowledge({rows[0].id, rows[1].id});
    EXPECT_EQ(outbox.PendingCount(), 8);
    // 8 rows plus 2 new ones reach the cap of 10 exactly, so nothing more is dropped and the count
    // stays at 15.
    RecordFrames(outbox, 1, 2);
    EXPECT_EQ(outbox.PendingCount(), 10);
    EXPECT_EQ(outbox.dropped(), 15);
    outbox.Close();
    // The total is logged on closing, apart from the message logged when dropping began.
    EXPECT_EQ(Log::CountContaining("15 oldest unsent reports dropped this run (cap 10)"), 1);
}

TEST_F(AnalyticsOutboxTest, TheCapComesFromTheSettings) {
    // Unset, zero, negative and non-numeric settings all fall back to 50000; only a positive
    // number is taken.
    const struct {
        std::optional<std::string> setting;
        int cap;
    } cases[] = {{std::nullopt, 50000}, {"120", 120}, {"0", 50000}, {"-3", 50000}, {"lots", 50000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.value_or("unset"));
        if (c.setting) setenv("TILECAFE_ANALYTICS_OUTBOX_CAP", c.setting->c_str(), 1);
        else unsetenv("TILECAFE_ANALYTICS_OUTBOX_CAP");
        AnalyticsOutbox outbox;
        outbox.Open(folder.path);
        EXPECT_EQ(outbox.cap(), c.cap);
    }
}

TEST_F(AnalyticsOutboxTest, AnOutboxOverTheCapIsTrimmedWhenOpened) {
    {
        // The inner scope destroys this outbox before the same file is opened again under the
        // smaller cap.
        AnalyticsOutbox outbox;
        ASSERT_TRUE(outbox.Open(folder.path));
        RecordFrames(outbox, 4, 10);
    }
    setenv("TILECAFE_ANALYTICS_OUTBOX_CAP", "15", 1);
    AnalyticsOutbox outbox;
    ASSERT_TRUE(outbox.Open(folder.path));
    EXPECT_EQ(outbox.PendingCount(), 15);
    // Of 40 rows the last 15 remain: the ten of stage 3 and the last five of stage 2, so the
    // oldest one left has stage 2.
    EXPECT_EQ(outbox.Pending(1).front().report["params"]["stage"], 2);
}

TEST_F(AnalyticsOutboxTest, TheReadableLogIsRotatedPastItsLimit) {
    AnalyticsOutbox outbox;
    ASSERT_TRUE(outbox.Open(folder.path));
    outbox.SetLogLimit(2000);
    RecordFrames(outbox, 60, 2);
    outbox.Close();

    // Opening at the end makes tellg return the file size. For a file that failed to open it
    // returns -1, which would pass an upper bound, hence the check that the previous log exists.
    std::ifstream current(folder / "analytics.log", std::ios::ate);
    std::ifstream previous(folder / "analytics.log.1", std::ios::ate);
    ASSERT_TRUE(previous.good()) << "the earlier log is kept as analytics.log.1";
    // The extra 400 bytes let a log run a little past its limit before it is rotated.
    EXPECT_LE(static_cast<long long>(current.tellg()), 2000 + 400);
    EXPECT_LE(static_cast<long long>(previous.tellg()), 2000 + 400);
    // The newest lines are in the current log; older generations than one are gone.
    const int kept = LinesIn(folder / "analytics.log") + LinesIn(folder / "analytics.log.1");
    EXPECT_LT(kept, 120);
    std::ifstream log(folder / "analytics.log");
    std::string line, last;
    while (std::getline(log, line)) last = line;
    EXPECT_NE(last.find("\"seq\":120"), std::string::npos) << last;
}

TEST_F(AnalyticsOutboxTest, TheRunsReportsInMemoryAreBounded) {
    AnalyticsOutbox outbox;
    ASSERT_TRUE(outbox.Open(folder.path));
    const int total = static_cast<int>(AnalyticsOutbox::kHistory) + 10;
    RecordFrames(outbox, total, 1);
    auto reports = outbox.Reports();
    ASSERT_EQ(reports.size(), AnalyticsOutbox::kHistory);
    // Ten more reports than the history holds push out seq 1 to 10, so the oldest one in memory is
    // 11.
    EXPECT_EQ(reports.front().seq, 11u);
    // The argument is a sequence number, and the reports after it are returned: total - 2 leaves
    // the last two.
    EXPECT_EQ(outbox.Reports(static_cast<uint64_t>(total - 2)).size(), 2u);
    EXPECT_EQ(outbox.PendingCount(), total) << "the outbox itself keeps everything up to its cap";
}

TEST_F(AnalyticsOutboxTest, WithoutAFrameLoopTheQueueIsWrittenInBatches) {
    AnalyticsOutbox outbox;
    ASSERT_TRUE(outbox.Open(folder.path));
    // No EndFrame is called, so Record itself has to write the queue when it fills up. After 2500
    // reports, 2000 are committed and 500 still wait in memory.
    for (int n = 0; n < 2500; ++n) outbox.Record("progression", "design", "Level " + std::to_string(n), {});
    EXPECT_EQ(CommittedRows(folder.path), 2000) << "the queue never holds more than a batch";
}

TEST_F(AnalyticsOutboxTest, AnOutboxOfAnEarlierVersionIsTakenOverWithItsRows) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder / "analytics.sqlite").c_str(), &db), SQLITE_OK);
        // This table has just an id and the report text. Open has to accept it and keep both rows,
        // although they lack the origin that new rows carry.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, report TEXT NOT NULL);"
                               "INSERT INTO outbox(report) VALUES('{\"seq\":1,\"name\":\"LevelUp\",\"time\":5}');"
                               "INSERT INTO outbox(report) VALUES('{\"seq\":2,\"name\":\"LevelUp\",\"time\":6}');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    AnalyticsOutbox outbox;
    ASSERT_TRUE(outbox.Open(folder.path));
    outbox.Record("event", "event", "LevelUp", {{"level_gained", 3}});
    // The third report is returned although no frame has ended since it was recorded.
    auto rows = outbox.Unbatched(10);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].origin.installId.empty()) << "an old row names no install";
    EXPECT_FALSE(rows[2].origin.installId.empty());
    EXPECT_EQ(rows[2].origin.version, "1.0.0");
    EXPECT_TRUE(rows[2].report.contains("event_id"));
}

TEST_F(AnalyticsOutboxTest, AStoredBatchLeavesWholeWhenTheCapPushesOutTheOldest) {
    AnalyticsOutbox outbox;
    ASSERT_TRUE(outbox.Open(folder.path));
    RecordFrames(outbox, 1, 6);
    auto rows = outbox.Unbatched(4);
    AnalyticsOutbox::Batch batch;
    batch.uid = "b";
    batch.kind = "events";
    batch.format = "json";
    batch.body = "x";
    batch.events = 4;
    ASSERT_NE(outbox.StoreBatch(batch, {rows[0].id, rows[1].id, rows[2].id, rows[3].id}), 0);
    EXPECT_EQ(outbox.Unbatched(10).size(), 2u);
    // Six rows against a cap of 5 is one too many, but the oldest row belongs to the stored batch.
    // All four of its rows go with it, leaving 2 pending and 4 counted as dropped.
    outbox.SetCap(5);
    EXPECT_EQ(outbox.StoredBatches(), 0) << "a batch never goes out with rows missing";
    EXPECT_EQ(outbox.PendingCount(), 2);
    EXPECT_EQ(outbox.dropped(), 4);
}
