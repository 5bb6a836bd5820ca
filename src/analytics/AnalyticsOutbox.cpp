#include "analytics/AnalyticsOutbox.h"

#include <sqlite3.h>

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"

namespace {
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS outbox ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " report TEXT NOT NULL);";
// A drop is logged when it starts and then once per this many more.
constexpr long long kDropLogStep = 1000;
constexpr size_t kQueueLimit = 1000;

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
        if (db) sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 200);
    // Losing the last frame's reports to a power cut is acceptable; an fsync per frame is not.
    if (!Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") || !Exec(db, kSchema)) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

int CountRows(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int count = 0;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM outbox;", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return count;
}

long long SizeOf(std::FILE* file) {
    if (!file || std::fseek(file, 0, SEEK_END) != 0) return 0;
    long size = std::ftell(file);
    return size > 0 ? size : 0;
}
}  // namespace

AnalyticsOutbox& AnalyticsOutbox::Instance() {
    static AnalyticsOutbox outbox;
    outbox.EnsureOpen();
    return outbox;
}

AnalyticsOutbox::~AnalyticsOutbox() { Close(); }

void AnalyticsOutbox::EnsureOpen() {
    if (triedOpen_) return;
    Open(Files::PersistentPath());
}

bool AnalyticsOutbox::Open(const std::string& folder) {
    Close();
    triedOpen_ = true;
    persistent_ = false;
    logPath_.clear();
    dropped_ = droppedLogged_ = 0;
    int configured = Settings::GetInt("analytics_outbox_cap", kDefaultCap);
    if (configured < 1) {
        Log::Warning("analytics outbox: analytics_outbox_cap must be at least 1; using " + std::to_string(kDefaultCap));
        configured = kDefaultCap;
    }
    cap_ = configured;
    if (Files::CreateFolder(folder)) {
        db_ = OpenDatabase(folder + "/analytics.sqlite");
        logPath_ = folder + "/analytics.log";
    }
    bool persistent = db_ != nullptr;
    if (!persistent) {
        // A full or read-only data folder: keep the reports for this run in memory.
        Log::Warning("analytics outbox: data folder not writable, reports kept in memory for this run");
        db_ = OpenDatabase(":memory:");
    }
    if (db_ && sqlite3_prepare_v3(db_, "INSERT INTO outbox(report) VALUES(?1);", -1, SQLITE_PREPARE_PERSISTENT,
                                  &insert_, nullptr) != SQLITE_OK) {
        Log::Warning(std::string("analytics outbox: ") + sqlite3_errmsg(db_));
        insert_ = nullptr;
    }
    pendingCount_ = db_ ? CountRows(db_) : 0;
    persistent_ = persistent;
    // An outbox left over-full by a run with a larger cap is trimmed at once.
    Trim();
    return persistent;
}

void AnalyticsOutbox::Close() {
    EndFrame();
    if (dropped_ > droppedLogged_)
        Log::Warning("analytics outbox: " + std::to_string(dropped_) + " oldest unsent reports dropped this run (cap " +
                     std::to_string(cap_) + ")");
    droppedLogged_ = dropped_;
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    CloseLog();
    persistent_ = false;
    pendingCount_ = 0;
}

uint64_t AnalyticsOutbox::Record(std::string service, std::string kind, std::string name, nlohmann::json params) {
    AnalyticsReport report;
    report.seq = nextSeq_++;
    report.service = std::move(service);
    report.kind = std::move(kind);
    report.name = std::move(name);
    report.params = params.is_null() ? nlohmann::json::object() : std::move(params);
    report.time = Clock::UtcNow().UnixSeconds();

    queue_.push_back(report.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    reports_.push_back(std::move(report));
    if (reports_.size() > kHistory) reports_.pop_front();
    // A run without a frame loop (a tool) still writes its reports in batches.
    if (queue_.size() >= kQueueLimit) EndFrame();
    return nextSeq_ - 1;
}

void AnalyticsOutbox::EndFrame() {
    if (queue_.empty()) return;
    WriteRows();
    Trim();
    WriteLog();
    queue_.clear();
}

void AnalyticsOutbox::WriteRows() {
    if (!db_ || !insert_) return;
    Exec(db_, "BEGIN;");
    for (const std::string& text : queue_) {
        sqlite3_bind_text(insert_, 1, text.c_str(), static_cast<int>(text.size()), SQLITE_STATIC);
        if (sqlite3_step(insert_) == SQLITE_DONE) ++pendingCount_;
        else Log::WarningOnce(std::string("analytics outbox: cannot store a report: ") + sqlite3_errmsg(db_));
        sqlite3_reset(insert_);
    }
    sqlite3_clear_bindings(insert_);
    if (!Exec(db_, "COMMIT;")) {
        Exec(db_, "ROLLBACK;");
        pendingCount_ = CountRows(db_);
    }
}

void AnalyticsOutbox::Trim() {
    if (!db_ || pendingCount_ <= cap_) return;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "DELETE FROM outbox WHERE id IN (SELECT id FROM outbox ORDER BY id LIMIT ?1);", -1,
                           &stmt, nullptr) != SQLITE_OK)
        return;
    sqlite3_bind_int(stmt, 1, pendingCount_ - cap_);
    if (sqlite3_step(stmt) == SQLITE_DONE) {
        int removed = sqlite3_changes(db_);
        pendingCount_ -= removed;
        dropped_ += removed;
    }
    sqlite3_finalize(stmt);
    if (dropped_ > 0 && (droppedLogged_ == 0 || dropped_ - droppedLogged_ >= kDropLogStep)) {
        Log::Warning("analytics outbox: full (cap " + std::to_string(cap_) + "); " + std::to_string(dropped_) +
                     " oldest unsent reports dropped so far");
        droppedLogged_ = dropped_;
    }
}

void AnalyticsOutbox::WriteLog() {
    if (logPath_.empty()) return;
    if (log_ && logBytes_ >= logLimit_) {
        // One earlier generation is kept beside the current log.
        CloseLog();
        std::string previous = logPath_ + ".1";
        std::remove(previous.c_str());
        if (std::rename(logPath_.c_str(), previous.c_str()) != 0)
            Log::WarningOnce("analytics log: cannot rotate " + logPath_);
    }
    if (!log_) {
        log_ = std::fopen(logPath_.c_str(), "a");
        if (!log_) {
            Log::WarningOnce("analytics log: cannot open " + logPath_);
            return;
        }
        logBytes_ = SizeOf(log_);
    }
    std::string text;
    for (const std::string& line : queue_) {
        text += line;
        text += '\n';
    }
    bool written = std::fwrite(text.data(), 1, text.size(), log_) == text.size();
    if (std::fflush(log_) != 0) written = false;
    if (!written) Log::WarningOnce("analytics log: write failed (disk full?)");
    logBytes_ += static_cast<long long>(text.size());
}

void AnalyticsOutbox::CloseLog() {
    if (log_) std::fclose(log_);
    log_ = nullptr;
    logBytes_ = 0;
}

std::vector<AnalyticsReport> AnalyticsOutbox::Reports(uint64_t since) const {
    std::vector<AnalyticsReport> out;
    for (const auto& r : reports_)
        if (r.seq > since) out.push_back(r);
    return out;
}

std::vector<AnalyticsOutbox::Row> AnalyticsOutbox::Pending(int limit) {
    EndFrame();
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
        if (row.report.is_discarded()) row.report = nlohmann::json::object();
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows;
}

int AnalyticsOutbox::PendingCount() {
    EndFrame();
    return pendingCount_;
}

void AnalyticsOutbox::Acknowledge(const std::vector<int64_t>& ids) {
    EndFrame();
    if (!db_ || ids.empty()) return;
    Exec(db_, "BEGIN;");
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "DELETE FROM outbox WHERE id = ?1;", -1, &stmt, nullptr) == SQLITE_OK) {
        for (int64_t id : ids) {
            sqlite3_bind_int64(stmt, 1, id);
            if (sqlite3_step(stmt) == SQLITE_DONE) pendingCount_ -= sqlite3_changes(db_);
            sqlite3_reset(stmt);
        }
    }
    sqlite3_finalize(stmt);
    if (!Exec(db_, "COMMIT;")) {
        Exec(db_, "ROLLBACK;");
        pendingCount_ = CountRows(db_);
    }
}

void AnalyticsOutbox::SetCap(int cap) {
    cap_ = cap < 1 ? 1 : cap;
    Trim();
}
