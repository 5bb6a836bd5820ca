/*
 * Queues analytics reports in memory and moves them, once per flush, into an SQLite table and a
 * text log. Record feeds the queue; EndFrame drains it through WriteRows, Trim and WriteLog, in
 * that order. The public calls that read or change stored rows flush first, so they also see
 * reports queued a moment ago. Rows then leave by acknowledgement, with their finished batch,
 * through the cap or by Clear. The private helpers LoadBatch and DropBatch do not flush, which
 * lets Trim use them from inside a flush. pendingCount_ mirrors the number of outbox rows and is
 * recounted after a rollback.
 */
#include "analytics/AnalyticsOutbox.h"

#include <sqlite3.h>

#include <cstdio>

#include "analytics/AnalyticsBuildInfo.h"
#include "analytics/AnalyticsIdentity.h"
#include "analytics/Uuid.h"
#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"

namespace {
// `origin` names the install and build of a row (NULL in outboxes of older versions), `batch` the
// stored batch it went into (NULL until then).
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS outbox ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " report TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS origins ("
    " id INTEGER PRIMARY KEY,"
    " install_id TEXT NOT NULL, version TEXT NOT NULL, build TEXT NOT NULL,"
    " UNIQUE(install_id, version, build));"
    "CREATE TABLE IF NOT EXISTS batches ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " uid TEXT NOT NULL, kind TEXT NOT NULL, format TEXT NOT NULL, body BLOB NOT NULL,"
    " raw_bytes INTEGER NOT NULL, events INTEGER NOT NULL);";
// A drop is logged when it starts and then once per this many more.
constexpr long long kDropLogStep = 1000;
// Queue length at which Record flushes by itself: the 1000th queued report triggers EndFrame.
constexpr size_t kQueueLimit = 1000;

// Runs one or more statements separated by semicolons; the first that fails stops the rest, is
// logged and gives false. The error text is allocated by SQLite and must go back through
// sqlite3_free, which accepts null.
bool Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    Log::Warning(std::string("analytics outbox: ") + (error ? error : "statement failed"));
    sqlite3_free(error);
    return false;
}

// Opens or creates the database, brings its tables up to date and returns a handle the caller must
// close, or null. Every failure after the open closes the handle first, so no half-prepared
// database gets out.
sqlite3* OpenDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and that handle still has to
        // be closed.
        if (db) sqlite3_close(db);
        return nullptr;
    }
    // Wait up to 200 ms for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db, 200);
    // Losing the last frame's reports to a power cut is acceptable; an fsync per frame is not.
    if (!Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") || !Exec(db, kSchema)) {
        sqlite3_close(db);
        return nullptr;
    }
    // Outboxes of earlier versions gain the two columns; their rows keep NULL in both.
    bool hasOrigin = false, hasBatch = false;
    // kSchema creates outbox without origin and batch, so a new file gains them here just as an
    // older one does. Column 1 of table_info is the column's name.
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(outbox);", -1, &info, nullptr) == SQLITE_OK) {
        while (sqlite3_step(info) == SQLITE_ROW) {
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
            hasOrigin = hasOrigin || (name && std::string(name) == "origin");
            hasBatch = hasBatch || (name && std::string(name) == "batch");
        }
    }
    sqlite3_finalize(info);
    // The index comes last because it names the batch column, which may only just have been added.
    // Being partial, it holds no entries for rows outside a batch.
    if ((!hasOrigin && !Exec(db, "ALTER TABLE outbox ADD COLUMN origin INTEGER;")) ||
        (!hasBatch && !Exec(db, "ALTER TABLE outbox ADD COLUMN batch INTEGER;")) ||
        !Exec(db, "CREATE INDEX IF NOT EXISTS outbox_batch ON outbox(batch) WHERE batch IS NOT NULL;")) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Copies by byte count, so text with an embedded zero byte stays whole. NULL becomes an empty
// string, which is how a row without an origin ends up with an empty install id.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// Counts all outbox rows, batched or not; a failed query counts as 0.
int CountRows(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int count = 0;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM outbox;", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return count;
}

// Seeks to the end before asking for the position, because a file just opened for appending may
// report 0 until its first write. An unreadable size counts as 0.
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

// One attempt per object: triedOpen_ stays set after a failed Open and after Close, so later calls
// to Instance neither retry nor reopen.
void AnalyticsOutbox::EnsureOpen() {
    if (triedOpen_) return;
    Open(Files::PersistentPath());
}

// Closes whatever was open, which flushes the queue into the old database, then resets the
// per-open state. Tries the file first and falls back to a memory database; the result tells which
// of the two it was.
bool AnalyticsOutbox::Open(const std::string& folder) {
    Close();
    triedOpen_ = true;
    persistent_ = false;
    logPath_.clear();
    dropped_ = droppedLogged_ = 0;
    int configured = Settings::GetInt("analytics_outbox_cap", kDefaultCap);
    // A setting below 1 falls back to the default cap, whereas SetCap raises such a value to 1.
    if (configured < 1) {
        Log::Warning("analytics outbox: analytics_outbox_cap must be at least 1; using " + std::to_string(kDefaultCap));
        configured = kDefaultCap;
    }
    cap_ = configured;
    if (Files::CreateFolder(folder)) {
        db_ = OpenDatabase(folder + "/analytics.sqlite");
        // Set once the folder exists, even if the database there could not be opened, so the
        // readable log can go on beside a memory outbox.
        logPath_ = folder + "/analytics.log";
    }
    bool persistent = db_ != nullptr;
    if (!persistent) {
        // A full or read-only data folder: keep the reports for this run in memory.
        Log::Warning("analytics outbox: data folder not writable, reports kept in memory for this run");
        db_ = OpenDatabase(":memory:");
    }
    // Origin ids belong to one database, so the cached one must not be carried into the next.
    originId_ = 0;
    originInstall_.clear();
    // Prepared once and reused for every row until Close. If this fails insert_ stays null and
    // WriteRows stores nothing.
    if (db_ && sqlite3_prepare_v3(db_, "INSERT INTO outbox(report, origin) VALUES(?1, ?2);", -1,
                                  SQLITE_PREPARE_PERSISTENT, &insert_, nullptr) != SQLITE_OK) {
        Log::Warning(std::string("analytics outbox: ") + sqlite3_errmsg(db_));
        insert_ = nullptr;
    }
    pendingCount_ = db_ ? CountRows(db_) : 0;
    persistent_ = persistent;
    // An outbox left over-full by a run with a larger cap is trimmed at once.
    Trim();
    return persistent;
}

// The flush comes first, while the database and insert_ still exist. The statement is finalized
// before the handle is closed, since sqlite3_close refuses a connection with live statements.
// Drops not yet covered by a warning are reported here as a total.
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

// Stamps the report with time, event id and session id at once, then keeps two copies: serialized
// text in queue_ for the next flush, and the object in reports_ for Reports. Numbering starts at
// 1, which leaves 0 free to mean that nothing was recorded.
uint64_t AnalyticsOutbox::Record(std::string service, std::string kind, std::string name, nlohmann::json params) {
    if (!recording_) return 0;
    AnalyticsReport report;
    report.seq = nextSeq_++;
    report.service = std::move(service);
    report.kind = std::move(kind);
    report.name = std::move(name);
    report.params = params.is_null() ? nlohmann::json::object() : std::move(params);
    report.time = Clock::UtcNow().UnixSeconds();
    report.eventId = Uuid::NewV4();
    report.sessionId = AnalyticsIdentity::SessionId();

    // Serialize before the report is moved away below. The replace handler substitutes invalid
    // UTF-8, where the default would throw.
    queue_.push_back(report.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    reports_.push_back(std::move(report));
    if (reports_.size() > kHistory) reports_.pop_front();
    // A run without a frame loop (a tool) still writes its reports in batches.
    if (queue_.size() >= kQueueLimit) EndFrame();
    return nextSeq_ - 1;
}

// Rows go in before Trim so that the cap counts them, and the queue is emptied last because
// WriteLog reads it too. It is emptied whatever the writes returned, so a report that failed to
// store is not tried again.
void AnalyticsOutbox::EndFrame() {
    if (queue_.empty()) return;
    WriteRows();
    Trim();
    WriteLog();
    queue_.clear();
}

// Finds or creates the origins row for the current install and build, and caches its id until the
// install id changes. A result of 0 means the lookup failed; it is not cached, so the next flush
// tries again.
int64_t AnalyticsOutbox::OriginId() {
    const std::string install = AnalyticsIdentity::InstallId();
    if (originId_ && install == originInstall_) return originId_;
    originId_ = 0;
    originInstall_ = install;
    sqlite3_stmt* stmt = nullptr;
    // The update on conflict changes nothing in the row, but it makes RETURNING yield the id of an
    // existing row; with DO NOTHING there would be no result row.
    const char* sql =
        "INSERT INTO origins(install_id, version, build) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(install_id, version, build) DO UPDATE SET install_id = excluded.install_id RETURNING id;";
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, install.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, AnalyticsBuildInfo::version(), -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 3, AnalyticsBuildInfo::build(), -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) originId_ = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return originId_;
}

void AnalyticsOutbox::WriteRows() {
    if (!db_ || !insert_) return;
    // Looked up before BEGIN: inside the transaction, a rollback would remove a new origins row
    // while its id stayed cached.
    const int64_t origin = OriginId();
    Exec(db_, "BEGIN;");
    for (const std::string& text : queue_) {
        // Bound without a copy: the string lives in queue_, which is not changed until the
        // bindings are cleared after the loop.
        sqlite3_bind_text(insert_, 1, text.c_str(), static_cast<int>(text.size()), SQLITE_STATIC);
        if (origin) sqlite3_bind_int64(insert_, 2, origin);
        else sqlite3_bind_null(insert_, 2);
        if (sqlite3_step(insert_) == SQLITE_DONE) ++pendingCount_;
        else Log::WarningOnce(std::string("analytics outbox: cannot store a report: ") + sqlite3_errmsg(db_));
        sqlite3_reset(insert_);
    }
    sqlite3_clear_bindings(insert_);
    // A failed commit takes back rows already counted in the loop, hence the recount.
    if (!Exec(db_, "COMMIT;")) {
        Exec(db_, "ROLLBACK;");
        pendingCount_ = CountRows(db_);
    }
}

// Brings the row count down to cap_, whole batches first, then single rows. With a cap of 100 and
// 130 rows, an oldest batch of 50 goes entirely and leaves 80; without a stored batch exactly the
// 30 oldest rows go.
void AnalyticsOutbox::Trim() {
    if (!db_ || pendingCount_ <= cap_) return;
    // The stored batch holds the oldest rows; it goes whole, as the collector would have had it.
    while (pendingCount_ > cap_) {
        // Must be LoadBatch and DropBatch, not NextBatch and FinishBatch: those call EndFrame,
        // which would enter Trim again with the queue still full. A delete request at the front
        // ends the loop, as it owns no rows and must not be dropped.
        auto batch = LoadBatch(true);
        if (!batch || batch->kind != "events") break;
        dropped_ += DropBatch(batch->id);
    }
    if (pendingCount_ <= cap_) return;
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
    // If the first warning comes at 30 dropped, the next waits until at least 1030.
    if (dropped_ > 0 && (droppedLogged_ == 0 || dropped_ - droppedLogged_ >= kDropLogStep)) {
        Log::Warning("analytics outbox: full (cap " + std::to_string(cap_) + "); " + std::to_string(dropped_) +
                     " oldest unsent reports dropped so far");
        droppedLogged_ = dropped_;
    }
}

void AnalyticsOutbox::WriteLog() {
    if (logPath_.empty()) return;
    // Size is checked before writing, so a log may pass the limit by one flush and is rotated at
    // the next.
    if (log_ && logBytes_ >= logLimit_) {
        // One earlier generation is kept beside the current log.
        CloseLog();
        std::string previous = logPath_ + ".1";
        // The older generation is removed first because rename does not replace an existing file
        // on every platform.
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

// Returns copies in recording order; passing the last seen sequence number as `since` gives only
// what is newer.
std::vector<AnalyticsReport> AnalyticsOutbox::Reports(uint64_t since) const {
    std::vector<AnalyticsReport> out;
    for (const auto& r : reports_)
        if (r.seq > since) out.push_back(r);
    return out;
}

// Shared query behind Pending and Unbatched. `where` is pasted into the SQL as it stands, so it
// has to be a fixed clause; ?1 is the limit and an optional ?2 is the id to start after. The left
// join keeps rows whose origin is NULL.
std::vector<AnalyticsOutbox::Row> AnalyticsOutbox::Select(const char* where, int limit, int64_t after, bool parse) {
    EndFrame();
    std::vector<Row> rows;
    if (!db_) return rows;
    std::string sql =
        "SELECT o.id, o.report, g.install_id, g.version, g.build FROM outbox o LEFT JOIN origins g ON g.id = o.origin ";
    sql += where;
    sql += " ORDER BY o.id LIMIT ?1;";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return rows;
    sqlite3_bind_int(stmt, 1, limit);
    if (sqlite3_bind_parameter_count(stmt) >= 2) sqlite3_bind_int64(stmt, 2, after);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Row row;
        row.id = sqlite3_column_int64(stmt, 0);
        if (parse) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            // Parsing without exceptions: damaged text turns into an empty object, so the row
            // still comes back with its id and can be acknowledged.
            row.report = nlohmann::json::parse(text ? text : "{}", nullptr, false);
            if (!row.report.is_object()) row.report = nlohmann::json::object();
        } else {
            row.text = ColumnText(stmt, 1);
        }
        row.origin = {ColumnText(stmt, 2), ColumnText(stmt, 3), ColumnText(stmt, 4)};
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows;
}

std::vector<AnalyticsOutbox::Row> AnalyticsOutbox::Pending(int limit) { return Select("", limit, 0, true); }

// Pages by id: after a page ending at row 500, passing 500 as `after` continues with the next
// unbatched row above it.
std::vector<AnalyticsOutbox::Row> AnalyticsOutbox::Unbatched(int limit, int64_t after, bool parse) {
    return Select("WHERE o.batch IS NULL AND o.id > ?2", limit, after, parse);
}

std::optional<AnalyticsOutbox::Batch> AnalyticsOutbox::NextBatch(bool events) {
    EndFrame();
    return LoadBatch(events);
}

// With `events` true the oldest upload of either kind is returned, so a delete request keeps its
// place among the batches; with false, batches of reports are passed over.
std::optional<AnalyticsOutbox::Batch> AnalyticsOutbox::LoadBatch(bool events) {
    if (!db_) return std::nullopt;
    sqlite3_stmt* stmt = nullptr;
    const char* sql = events ? "SELECT id, uid, kind, format, body, raw_bytes, events FROM batches ORDER BY id LIMIT 1;"
                             : "SELECT id, uid, kind, format, body, raw_bytes, events FROM batches WHERE kind = "
                               "'delete' ORDER BY id LIMIT 1;";
    std::optional<Batch> batch;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        Batch b;
        b.id = sqlite3_column_int64(stmt, 0);
        b.uid = ColumnText(stmt, 1);
        b.kind = ColumnText(stmt, 2);
        b.format = ColumnText(stmt, 3);
        // SQLite returns a null pointer for a zero-length blob, so an empty string stands in for
        // it.
        const void* body = sqlite3_column_blob(stmt, 4);
        b.body.assign(static_cast<const char*>(body ? body : ""), static_cast<size_t>(sqlite3_column_bytes(stmt, 4)));
        b.rawBytes = sqlite3_column_int64(stmt, 5);
        b.events = sqlite3_column_int(stmt, 6);
        batch = std::move(b);
    }
    sqlite3_finalize(stmt);
    return batch;
}

// Inserts the batch and marks its rows in one transaction, so a batch is not left with only some
// of them. The flush must precede BEGIN, because WriteRows opens its own transaction and SQLite
// does not nest them.
int64_t AnalyticsOutbox::StoreBatch(const Batch& batch, const std::vector<int64_t>& rows) {
    EndFrame();
    if (!db_) return 0;
    Exec(db_, "BEGIN;");
    int64_t id = 0;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(
            db_, "INSERT INTO batches(uid, kind, format, body, raw_bytes, events) VALUES(?1, ?2, ?3, ?4, ?5, ?6);", -1,
            &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, batch.uid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, batch.kind.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, batch.format.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(stmt, 4, batch.body.data(), static_cast<int>(batch.body.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 5, batch.rawBytes);
        sqlite3_bind_int(stmt, 6, batch.events);
        if (sqlite3_step(stmt) == SQLITE_DONE) id = sqlite3_last_insert_rowid(db_);
    }
    sqlite3_finalize(stmt);
    if (id && !rows.empty() &&
        sqlite3_prepare_v2(db_, "UPDATE outbox SET batch = ?1 WHERE id = ?2;", -1, &stmt, nullptr) == SQLITE_OK) {
        size_t marked = 0;
        for (int64_t row : rows) {
            sqlite3_bind_int64(stmt, 1, id);
            sqlite3_bind_int64(stmt, 2, row);
            // An id that no longer exists changes 0 rows, so `marked` falls short of rows.size()
            // and the batch is rolled back. AUTOINCREMENT does not reuse ids, so a newer row
            // cannot be mistaken for a deleted one.
            if (sqlite3_step(stmt) == SQLITE_DONE) marked += static_cast<size_t>(sqlite3_changes(db_));
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        // Rows deleted while the batch was being made (the player's data deleted): it is not kept.
        if (marked != rows.size()) {
            Exec(db_, "ROLLBACK;");
            return 0;
        }
    }
    if (!Exec(db_, "COMMIT;")) {
        Exec(db_, "ROLLBACK;");
        return 0;
    }
    return id;
}

int AnalyticsOutbox::FinishBatch(int64_t id) {
    EndFrame();
    return DropBatch(id);
}

// Deletes the batch and its rows together and returns how many rows went; a delete request has
// none and gives 0. A failed commit also gives 0, with everything kept.
int AnalyticsOutbox::DropBatch(int64_t id) {
    if (!db_) return 0;
    int removed = 0;
    Exec(db_, "BEGIN;");
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "DELETE FROM outbox WHERE batch = ?1;", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(stmt, 1, id);
        if (sqlite3_step(stmt) == SQLITE_DONE) removed = sqlite3_changes(db_);
    }
    sqlite3_finalize(stmt);
    if (sqlite3_prepare_v2(db_, "DELETE FROM batches WHERE id = ?1;", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(stmt, 1, id);
        sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    if (!Exec(db_, "COMMIT;")) {
        Exec(db_, "ROLLBACK;");
        removed = 0;
    }
    pendingCount_ = CountRows(db_);
    return removed;
}

// Counts both kinds of stored upload, delete requests included.
int AnalyticsOutbox::StoredBatches() {
    EndFrame();
    if (!db_) return 0;
    sqlite3_stmt* stmt = nullptr;
    int count = 0;
    if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM batches;", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return count;
}

// Empties the queue first, so reports not yet written are discarded instead of flushed. Sequence
// numbers and the drop count carry on.
void AnalyticsOutbox::Clear() {
    queue_.clear();
    reports_.clear();
    if (db_) {
        Exec(db_, "BEGIN; DELETE FROM outbox; DELETE FROM batches WHERE kind = 'events'; DELETE FROM origins; COMMIT;");
        // Deleted rows must not linger in the write-ahead log or free pages.
        Exec(db_, "PRAGMA wal_checkpoint(TRUNCATE); VACUUM;");
        pendingCount_ = CountRows(db_);
    }
    // The origins rows are gone; a cached id would tie new reports to a missing row and lose their
    // install and build.
    originId_ = 0;
    originInstall_.clear();
    if (!logPath_.empty()) {
        // Closed before removal, since some platforms refuse to delete an open file and others
        // would go on writing to the deleted one. The next WriteLog opens a new file.
        CloseLog();
        for (const std::string& path : {logPath_, logPath_ + ".1"}) {
            // Removing a file that was never there also fails, so only one that still exists is
            // worth a warning.
            if (std::remove(path.c_str()) != 0 && Files::Exists(path))
                Log::Warning("analytics log: cannot delete " + path);
        }
    }
}

// Includes rows already in a stored batch, which stay pending until that batch is finished.
int AnalyticsOutbox::PendingCount() {
    EndFrame();
    return pendingCount_;
}

// Deletes rows by id, batched or not. The count drops by the rows actually removed, so an unknown
// or repeated id is harmless: {7, 7} lowers it by 1 at most.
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
    // A stored batch whose rows were all taken out this way has nothing left to send.
    Exec(db_,
         "DELETE FROM batches WHERE kind = 'events' AND id NOT IN (SELECT batch FROM outbox WHERE batch IS NOT NULL);");
    if (!Exec(db_, "COMMIT;")) {
        Exec(db_, "ROLLBACK;");
        pendingCount_ = CountRows(db_);
    }
}

// Applies to stored rows at once; reports still queued are measured against the new cap at the
// next flush.
void AnalyticsOutbox::SetCap(int cap) {
    cap_ = cap < 1 ? 1 : cap;
    Trim();
}
