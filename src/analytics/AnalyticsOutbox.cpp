/*
 * Stores each report three ways: as a row in an SQLite table, as a line in a text log and as a
 * copy in memory. Record writes all three, Pending reads table rows without removing them, and
 * Acknowledge deletes them by row id. Row ids and sequence numbers are separate: ids belong to the
 * table and can outlive a run, while `seq` starts at 1 for each outbox object and serves Reports
 * only. Storage failures are logged and do not stop the caller.
 */
#include "analytics/AnalyticsOutbox.h"

#include <sqlite3.h>

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"

namespace {
// AUTOINCREMENT never reuses the id of a deleted row, so a late Acknowledge cannot hit a newer
// report. IF NOT EXISTS keeps rows left by earlier runs.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS outbox ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " report TEXT NOT NULL);";

bool Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    Log::Warning(std::string("analytics outbox: ") + (error ? error : "statement failed"));
    sqlite3_free(error);
    return false;
}

sqlite3* OpenDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it must still be closed.
        if (db) sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 200);
    if (!Exec(db, "PRAGMA journal_mode=WAL;") || !Exec(db, kSchema)) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}
}  // namespace

AnalyticsOutbox& AnalyticsOutbox::Instance() {
    static AnalyticsOutbox outbox;
    outbox.EnsureOpen();
    return outbox;
}

AnalyticsOutbox::~AnalyticsOutbox() { Close(); }

void AnalyticsOutbox::EnsureOpen() {
    // One attempt only, successful or not. After Close the flag stays set, so Instance does not
    // reopen the database; Record then still writes the log and the memory copy.
    if (triedOpen_) return;
    Open(Files::PersistentPath());
}

bool AnalyticsOutbox::Open(const std::string& folder) {
    Close();
    triedOpen_ = true;
    persistent_ = false;
    logPath_.clear();
    if (Files::CreateFolder(folder)) {
        db_ = OpenDatabase(folder + "/analytics.sqlite");
        // Set even if the database failed to open, so the log can still work beside an in-memory
        // table.
        logPath_ = folder + "/analytics.log";
    }
    if (db_) {
        persistent_ = true;
        return true;
    }
    // A full or read-only data folder: keep the reports for this run in memory.
    Log::Warning("analytics outbox: data folder not writable, reports kept in memory for this run");
    db_ = OpenDatabase(":memory:");
    return false;
}

void AnalyticsOutbox::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    persistent_ = false;
}

uint64_t AnalyticsOutbox::Record(std::string service, std::string kind, std::string name, nlohmann::json params) {
    AnalyticsReport report;
    report.seq = nextSeq_++;
    report.service = std::move(service);
    report.kind = std::move(kind);
    report.name = std::move(name);
    report.params = params.is_null() ? nlohmann::json::object() : std::move(params);
    report.time = Clock::UtcNow().UnixSeconds();

    // The replace handler swaps invalid UTF-8 for a substitute character; the default would throw
    // on it.
    std::string text = report.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (db_) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "INSERT INTO outbox(report) VALUES(?1);", -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) != SQLITE_DONE)
                Log::WarningOnce(std::string("analytics outbox: cannot store a report: ") + sqlite3_errmsg(db_));
        }
        // Finalizing a null statement does nothing, so this also covers a failed prepare.
        sqlite3_finalize(stmt);
    }
    AppendLog(report);
    reports_.push_back(std::move(report));
    return reports_.back().seq;
}

void AnalyticsOutbox::AppendLog(const AnalyticsReport& report) {
    if (logPath_.empty()) return;
    // Opened and closed per report, so each line is handed to the system before the game
    // continues.
    std::FILE* file = std::fopen(logPath_.c_str(), "a");
    if (!file) {
        Log::WarningOnce("analytics log: cannot open " + logPath_);
        return;
    }
    std::string line = report.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size())
        Log::WarningOnce("analytics log: write failed (disk full?)");
    std::fclose(file);
}

std::vector<AnalyticsReport> AnalyticsOutbox::Reports(uint64_t since) const {
    std::vector<AnalyticsReport> out;
    for (const auto& r : reports_)
        if (r.seq > since) out.push_back(r);
    return out;
}

std::vector<AnalyticsOutbox::Row> AnalyticsOutbox::Pending(int limit) {
    std::vector<Row> rows;
    if (!db_) return rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT id, report FROM outbox ORDER BY id LIMIT ?1;", -1, &stmt, nullptr) != SQLITE_OK)
        return rows;
    sqlite3_bind_int(stmt, 1, limit);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Row row;
        row.id = sqlite3_column_int64(stmt, 0);
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        row.report = nlohmann::json::parse(text ? text : "{}", nullptr, false);
        // A row that does not parse is returned as an empty object with its id, so it can still be
        // acknowledged instead of staying at the front forever.
        if (row.report.is_discarded()) row.report = nlohmann::json::object();
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows;
}

int AnalyticsOutbox::PendingCount() {
    if (!db_) return 0;
    sqlite3_stmt* stmt = nullptr;
    int count = 0;
    if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM outbox;", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return count;
}

void AnalyticsOutbox::Acknowledge(const std::vector<int64_t>& ids) {
    if (!db_ || ids.empty()) return;
    // One transaction makes a batch cost a single commit instead of one per row. An unknown id
    // simply deletes nothing.
    Exec(db_, "BEGIN;");
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "DELETE FROM outbox WHERE id = ?1;", -1, &stmt, nullptr) == SQLITE_OK) {
        for (int64_t id : ids) {
            sqlite3_bind_int64(stmt, 1, id);
            sqlite3_step(stmt);
            // A stepped statement must be reset before the next id can be bound.
            sqlite3_reset(stmt);
        }
    }
    sqlite3_finalize(stmt);
    Exec(db_, "COMMIT;");
}
