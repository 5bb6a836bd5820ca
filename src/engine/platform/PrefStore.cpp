/*
 * Keeps small typed settings in an in-memory mirror backed by an SQLite table. Reads come from the
 * mirror alone; a change updates the mirror, marks its key in pending, and Flush then brings the
 * file up to date in one transaction. When the file refuses, the pending set stays and frame ends
 * drive retries with growing gaps. Open decides which of three states holds: writable, readable
 * with changes waiting, or unavailable and kept in memory only. All functions share the one
 * connection and the state below without any lock, so calls must not overlap.
 */
#include "engine/platform/PrefStore.h"
#include "engine/platform/WebStorage.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace {
// Only the member that kind names carries the value; the others stay at their defaults.
struct Value {
    PrefStore::Kind kind = PrefStore::Kind::Int;
    int i = 0;
    float f = 0;
    std::string s;
};

// Hashing through string_view lets find take a string_view key without building a std::string
// first.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

using Mirror = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

// What every getter answers from. Values written before Open do not survive it, as Open replaces
// the whole map.
Mirror mirror;

// Keys whose stored row could not be read at Open.
std::unordered_map<std::string, bool, KeyHash, std::equal_to<>> unreadable;

struct IntRange {
    int lo = 0;
    int hi = 0;
};
// Allowed ranges by key, applied when GetInt reads. The stored values are not touched, and Close
// leaves the ranges in place.
std::unordered_map<std::string, IntRange, KeyHash, std::equal_to<>> ranges;
sqlite3* db = nullptr;
sqlite3_stmt* upsertStatement = nullptr;
sqlite3_stmt* deleteStatement = nullptr;
sqlite3_stmt* deleteAllStatement = nullptr;
sqlite3_stmt* beginStatement = nullptr;
sqlite3_stmt* commitStatement = nullptr;

using Status = PrefStore::SaveStatus;

// What the file has not taken yet: the keys whose mirror value (or absence) it still lacks, and
// whether it still holds rows that a delete-all removed.
std::unordered_set<std::string, KeyHash, std::equal_to<>> pending;
// Flush carries the wipe out before the pending rows, so keys set after a delete-all survive it.
bool pendingWipe = false;

std::string storeFile;
// A file stands behind the mirror: writes are tracked and retried until they land.
bool persisting = false;
Status status = Status::Saved;
// Number of Batch objects alive; commits wait while it is above 0.
int batchDepth = 0;
void (*afterWrite)() = nullptr;

// Retries after a failure: counted in frame ends, one at first, doubling up to about half a second.
constexpr long kMostFramesBetweenTries = 32;
// The clock of the retries, moved on by Update. It keeps running across Close and Open.
long frameEnds = 0;
long nextTry = 0;
long framesBetweenTries = 0;

// The frame thread never waits for another process's lock; start-up and the last save at exit may
// wait a little, as nothing is drawn then.
constexpr int kOpenWaitMs = 250;
constexpr int kCloseWaitMs = 500;

// The last failure, for telling why.
int lastCode = SQLITE_OK;
int lastErrno = 0;

enum class OpenResult { Ok, Damaged, Unavailable };

// The low byte of an extended result code is its primary code: 779 (a corrupt index) & 0xff is 11,
// SQLITE_CORRUPT. Only these codes let Open move a file aside; a lock or a full disk must not.
bool IsDamageCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Gives "/data" for "/data/prefs.sqlite", "/" for "/prefs.sqlite" and "." for a bare file name.
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Statements go first, because sqlite3_close refuses to close a connection that still has some.
// Finalizing a null statement does nothing, so this also works after a half-finished set-up and
// may be called twice.
void FinalizeAll() {
    for (sqlite3_stmt** statement :
         {&upsertStatement, &deleteStatement, &deleteAllStatement, &beginStatement, &commitStatement}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
}

OpenResult Classify(int rc) { return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unavailable; }

// Must run before FinalizeAll and before any further SQLite call, as both codes describe the
// connection's latest failure.
void NoteFailure(int rc) {
    lastCode = rc;
    // SQLite keeps the system's error number for I/O and open failures only; otherwise it is stale.
    const int primary = rc & 0xff;
    lastErrno = db && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) ? sqlite3_system_errno(db) : 0;
}

// The result code and the system's number are weighed together: an I/O error with ENOSPC counts as
// StorageFull, the same error with EROFS as ReadOnly, and with neither as WriteError.
Status Reason(int rc, int systemErrno) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return Status::Locked;
    if (primary == SQLITE_FULL || systemErrno == ENOSPC || systemErrno == EDQUOT) return Status::StorageFull;
    if (primary == SQLITE_READONLY || systemErrno == EROFS || systemErrno == EACCES || systemErrno == EPERM)
        return Status::ReadOnly;
    return Status::WriteError;
}

// Why the last failure happened. A file that cannot be opened in a folder that takes no writes (a
// read-only mount) reports only "cannot open": the folder tells.
Status Diagnose() {
    const Status why = Reason(lastCode, lastErrno);
    if (why == Status::WriteError && (lastCode & 0xff) == SQLITE_CANTOPEN &&
        ::access(FolderOf(storeFile).c_str(), W_OK) != 0 && (errno == EROFS || errno == EACCES || errno == EPERM))
        return Status::ReadOnly;
    return why;
}

const char* Explain(Status why) {
    switch (why) {
        case Status::Saved: return "saved";
        case Status::StorageFull: return "the storage is full";
        case Status::Locked: return "another process holds the file";
        case Status::ReadOnly: return "the storage is read-only";
        case Status::WriteError: return "the storage reports an error";
    }
    return "saved";
}

// Ends a failed open step: the message is read while the connection still exists, then everything
// is closed. A failed sqlite3_open_v2 usually leaves a handle behind as well, and it is released
// here.
OpenResult Fail(const std::string& file, int rc, const char* step) {
    NoteFailure(rc);
    std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    Log::Error("PrefStore: " + std::string(step) + " failed for " + file + ": " + detail);
    FinalizeAll();
    return Classify(rc);
}

// Reads all rows into loaded, listing the keys it cannot represent in skippedKeys instead of
// failing. False means the query itself broke off; rc then says why, and loaded may hold part of
// the rows, which callers must discard.
bool LoadRows(Mirror& loaded, std::vector<std::string>& skippedKeys, int& rc) {
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, kind, ival, fval, sval FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) return false;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        auto keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        // The text is fetched before its length, since sqlite3_column_bytes then counts the
        // converted text. Taking the length along keeps keys with embedded zero bytes whole.
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        Value value;
        // The numbers are those WriteRow stores from the Kind enum, so reordering that enum would
        // change the meaning of existing files.
        switch (sqlite3_column_int(select, 1)) {
            case 0: {
                sqlite3_int64 stored = sqlite3_column_int64(select, 2);
                // A stored 3000000000 does not fit an int (at most 2147483647); it is skipped
                // rather than cut down to a wrong number.
                if (stored < std::numeric_limits<int>::min() || stored > std::numeric_limits<int>::max()) {
                    skippedKeys.push_back(std::move(key));
                    // Goes on with the next row: inside the switch, continue belongs to the while
                    // loop.
                    continue;
                }
                value.kind = PrefStore::Kind::Int;
                value.i = static_cast<int>(stored);
                break;
            }
            case 1:
                value.kind = PrefStore::Kind::Float;
                // SQLite keeps a NaN as NULL.
                value.f = sqlite3_column_type(select, 3) == SQLITE_NULL
                              ? std::numeric_limits<float>::quiet_NaN()
                              : static_cast<float>(sqlite3_column_double(select, 3));
                break;
            case 2: {
                value.kind = PrefStore::Kind::String;
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(select, 4));
                value.s.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select, 4)));
                break;
            }
            default: skippedKeys.push_back(std::move(key)); continue;
        }
        loaded.insert_or_assign(std::move(key), std::move(value));
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE;
}

// Prepares the five write statements once for the life of the connection. The two arrays must stay
// in the same order, as the index pairs each text with its target.
OpenResult PrepareWrites(const std::string& file) {
    const char* const kStatements[] = {
        "INSERT OR REPLACE INTO prefs(key, kind, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5)",
        "DELETE FROM prefs WHERE key = ?1",
        "DELETE FROM prefs",
        "BEGIN IMMEDIATE",
        "COMMIT",
    };
    sqlite3_stmt** targets[] = {&upsertStatement, &deleteStatement, &deleteAllStatement, &beginStatement,
                                &commitStatement};
    for (int n = 0; n < 5; ++n) {
        int rc = sqlite3_prepare_v3(db, kStatements[n], -1, SQLITE_PREPARE_PERSISTENT, targets[n], nullptr);
        // A plain SQLITE_ERROR here means the table lacks the expected columns, so it is passed on
        // as corruption and Open starts a fresh file.
        if (rc != SQLITE_OK) return Fail(file, rc == SQLITE_ERROR ? SQLITE_CORRUPT : rc, "statement set-up");
    }
    // From here on the frame thread is writing: a held lock fails the write at once and it is retried later.
    sqlite3_busy_timeout(db, 0);
    return OpenResult::Ok;
}

// Opens, checks and loads the store, and leaves db open only when it answers Ok. With readOnly
// set, the journal, table and statement steps are left out because each of them would write; the
// caller then closes the connection itself.
OpenResult TryOpen(const std::string& file, Mirror& loaded, std::vector<std::string>& skippedKeys, bool& readOnly) {
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(file, rc, "open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenWaitMs);
    // SQLite may fall back to a read-only handle although writing was asked for, and the open
    // still succeeds.
    readOnly = sqlite3_db_readonly(db, "main") == 1;

    // A process kill loses nothing with NORMAL in WAL mode (each commit is in the WAL before it
    // returns); only a power cut can drop commits since the last Sync. FULL would cost an fsync
    // per write.
    if (!readOnly) {
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(file, rc, "journal set-up");
    }

    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return Fail(file, rc, "integrity check");
    rc = sqlite3_step(check);
    auto verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : nullptr;
    // The verdict text belongs to the statement, so it is compared before the finalize frees it.
    bool healthy = verdict && std::string_view(verdict) == "ok";
    sqlite3_finalize(check);
    if (!healthy) {
        NoteFailure(rc);
        Log::Error("PrefStore: integrity check failed for " + file +
                   (db ? ": " + std::string(sqlite3_errmsg(db)) : ""));
        FinalizeAll();
        // SQLITE_ROW here means that the check ran and reported something other than "ok": the
        // content is damaged. Any other code says the check could not run, which is damage only
        // for the codes IsDamageCode names.
        return rc == SQLITE_ROW || IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    }

    if (!readOnly) {
        rc = sqlite3_exec(db,
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                          "ival INTEGER, fval REAL, sval TEXT) WITHOUT ROWID",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(file, rc, "table set-up");
    }
    if (!LoadRows(loaded, skippedKeys, rc)) {
        // A table with a foreign shape counts as damage too: it is not a store we wrote.
        return Fail(file, rc == SQLITE_ERROR ? SQLITE_CORRUPT : rc, "load");
    }
    if (readOnly) return OpenResult::Ok;
    return PrepareWrites(file);
}

std::string DamagedName(const std::string& file) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string aside = file + ".damaged-" + stamp;
    // A second damaged file within the same second gets "-2", the next "-3", so an earlier copy is
    // not overwritten.
    for (int n = 2; Files::Exists(aside); ++n) aside = file + ".damaged-" + stamp + "-" + std::to_string(n);
    return aside;
}

// Keeps the damaged file (and its WAL) for inspection under a name SQLite tools still pair up.
bool MoveAside(const std::string& file) {
    std::string aside = DamagedName(file);
    if (std::rename(file.c_str(), aside.c_str()) != 0) {
        Log::Error("PrefStore: cannot move the damaged store " + file + " aside");
        return false;
    }
    // The WAL must leave the old name too, or SQLite would pair it with the fresh file. The -shm
    // file is only an index that SQLite rebuilds from the WAL, so it can go.
    std::rename((file + "-wal").c_str(), (aside + "-wal").c_str());
    std::remove((file + "-shm").c_str());
    Log::Error("PrefStore: the store " + file + " was damaged; kept as " + aside + ", starting a fresh one");
    return true;
}

// "file:" URI of a path, for the read-only ways of opening it.
std::string FileUri(const std::string& path, const char* query) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // Bytes are taken unsigned so that those above 0x7f shift to an index of 8 to 15. "/a b" with
    // "mode=ro" becomes "file:/a%20b?mode=ro"; a bare '?' or '#' would end the path early.
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c > 0x7e) {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?" + query;
}

// One complete read: open, check, load, close. Each step runs only while rc is SQLITE_OK, and the
// connection is closed either way, so db must be null on entry and is null on return. On failure
// both lists are emptied, ready for another try.
bool ReadThrough(const std::string& uri, Mirror& loaded, std::vector<std::string>& skippedKeys, int& rc) {
    rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_stmt* check = nullptr;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kOpenWaitMs);
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        auto verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : nullptr;
        if (rc == SQLITE_ROW) rc = verdict && std::string_view(verdict) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
    }
    sqlite3_finalize(check);
    if (rc == SQLITE_OK) {
        int loadRc = SQLITE_OK;
        // LoadRows ends on SQLITE_DONE when all went well, so its success is mapped back to
        // SQLITE_OK.
        rc = LoadRows(loaded, skippedKeys, loadRc) ? SQLITE_OK : loadRc;
    }
    FinalizeAll();
    if (rc == SQLITE_OK) return true;
    loaded.clear();
    skippedKeys.clear();
    return false;
}

// A save on a medium that refuses writes: read-only first (it sees the WAL when its index can be
// mapped), else as an immutable file, which needs no side files but does not see a WAL.
bool ReadSaved(const std::string& file, Mirror& loaded, std::vector<std::string>& skippedKeys) {
    int rc = SQLITE_OK;
    if (ReadThrough(FileUri(file, "mode=ro"), loaded, skippedKeys, rc)) return true;
    // An immutable open takes no locks and looks for no changes, so it must not be tried on a file
    // another process is using; on a damaged one it would not help.
    if ((rc & 0xff) == SQLITE_BUSY || IsDamageCode(rc)) return false;
    if (!ReadThrough(FileUri(file, "immutable=1"), loaded, skippedKeys, rc)) return false;
    struct stat wal {};
    if (::stat((file + "-wal").c_str(), &wal) == 0 && wal.st_size > 0)
        Log::Warning("PrefStore: " + file +
                     "-wal cannot be read on this medium; the last changes before it became "
                     "unwritable may be missing this run");
    return true;
}

// The file's write side, for a store that was read but could not be written at Open.
bool Reopen() {
    if (!Files::FolderExists(FolderOf(storeFile))) {
        // SQLite was not asked, so the codes are set by hand; EROFS makes Reason answer ReadOnly.
        lastCode = SQLITE_CANTOPEN;
        lastErrno = EROFS;
        return false;
    }
    int rc = sqlite3_open_v2(storeFile.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        // This can run within a frame, so a lock held elsewhere fails at once.
        sqlite3_busy_timeout(db, 0);
        if (sqlite3_db_readonly(db, "main") == 1) rc = SQLITE_READONLY;
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db,
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                          "ival INTEGER, fval REAL, sval TEXT) WITHOUT ROWID",
                          nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return PrepareWrites(storeFile) == OpenResult::Ok;
    NoteFailure(rc);
    FinalizeAll();
    return false;
}

// The reset makes the statement ready for its next use and lets go of its locks. It repeats the
// step's error, so the step's own code is the one returned.
int Step(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc;
}

// Writes the key's present state: its mirror value, or a delete when the mirror no longer has it.
// The texts are bound without a copy (SQLITE_STATIC), so neither the mirror nor pending may change
// before Step returns.
int WriteRow(const std::string& key) {
    auto found = mirror.find(key);
    if (found == mirror.end()) {
        sqlite3_bind_text(deleteStatement, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
        return Step(deleteStatement);
    }
    const Value& stored = found->second;
    sqlite3_bind_text(upsertStatement, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsertStatement, 2, static_cast<int>(stored.kind));
    // Bindings outlast a reset; without these nulls a row would also carry values of the row
    // written before it.
    sqlite3_bind_null(upsertStatement, 3);
    sqlite3_bind_null(upsertStatement, 4);
    sqlite3_bind_null(upsertStatement, 5);
    switch (stored.kind) {
        case PrefStore::Kind::Int: sqlite3_bind_int(upsertStatement, 3, stored.i); break;
        case PrefStore::Kind::Float: sqlite3_bind_double(upsertStatement, 4, stored.f); break;
        case PrefStore::Kind::String:
            sqlite3_bind_text(upsertStatement, 5, stored.s.c_str(), static_cast<int>(stored.s.size()), SQLITE_STATIC);
            break;
    }
    return Step(upsertStatement);
}

std::string Changes() {
    const size_t n = pending.size() + (pendingWipe ? 1 : 0);
    return std::to_string(n) + (n == 1 ? " change" : " changes");
}

// Logs only when the reason changes, not on each retry. The gap doubles from 1 to 32: with a first
// failure at frame end 100, the tries fall on 101, 103, 107, 115, 131, 163 and then every 32.
void Failed() {
    const Status why = Diagnose();
    if (why != status)
        Log::Warning(std::string("PrefStore: saving failed (") + Explain(why) + ": " + sqlite3_errstr(lastCode) +
                     "); " + Changes() + " kept in memory and retried");
    status = why;
    framesBetweenTries = std::clamp(framesBetweenTries * 2, 1L, kMostFramesBetweenTries);
    nextTry = frameEnds + framesBetweenTries;
}

// Everything pending in one transaction (one statement alone commits by itself). False when the
// file refused it; then all of it stays pending.
bool Flush() {
    if (pending.empty() && !pendingWipe) return true;
    // Without a connection the store was read but could not be written, so each due try starts by
    // opening it again.
    if (!db && !Reopen()) {
        Failed();
        return false;
    }
    const bool alone = !pendingWipe && pending.size() == 1;
    // BEGIN IMMEDIATE takes the write lock up front, so a lock held elsewhere shows before any row
    // is written. SQLITE_DONE is the success code throughout, and the first other code skips the
    // remaining steps.
    int rc = alone ? SQLITE_DONE : Step(beginStatement);
    if (rc == SQLITE_DONE && pendingWipe) rc = Step(deleteAllStatement);
    for (auto key = pending.begin(); rc == SQLITE_DONE && key != pending.end(); ++key) rc = WriteRow(*key);
    if (rc == SQLITE_DONE && !alone) rc = Step(commitStatement);
    if (rc != SQLITE_DONE) {
        // The codes are noted before the ROLLBACK, which would replace them. Some errors end the
        // transaction by themselves; autocommit is then on again and there is nothing to roll
        // back.
        NoteFailure(rc);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        Failed();
        return false;
    }
    // Logged before pending is cleared, as Changes counts from it.
    if (status != Status::Saved)
        Log::Info("PrefStore: saving works again; " + Changes() + " kept in memory are in the file");
    pending.clear();
    pendingWipe = false;
    status = Status::Saved;
    framesBetweenTries = 0;
    WebStorage::NoteWrite();
    return true;
}

// After a change: commits it unless a batch is open, or, while saving fails, waits for its turn.
void Persist() {
    if (batchDepth == 0 && (status == Status::Saved || frameEnds >= nextTry)) Flush();
    // Runs after each change, also inside a batch, while saving fails or when nothing is
    // persisted, so it does not mean that the file has the change.
    if (afterWrite) afterWrite();
}

// Only the key is noted, not the value: ten writes to one key in a batch become one row holding
// the last value. Without a file behind the mirror nothing is tracked, so pending cannot grow
// without end.
void Changed(std::string_view key) {
    if (!persisting) return;
    if (pending.find(key) == pending.end()) pending.emplace(key);
}

void Write(std::string_view key, Value value) {
    // The new value replaces the row that could not be read, so the key stops counting as
    // unreadable.
    if (auto bad = unreadable.find(key); bad != unreadable.end()) unreadable.erase(bad);
    auto found = mirror.find(key);
    if (found != mirror.end()) found->second = std::move(value);
    else mirror.emplace(std::string(key), std::move(value));
    Changed(key);
    Persist();
}

// The ranges, the after-write hook, the frame count and open batches are left alone and carry over
// to the next Open.
void ResetState() {
    mirror.clear();
    unreadable.clear();
    pending.clear();
    pendingWipe = false;
    persisting = false;
    status = Status::Saved;
    framesBetweenTries = 0;
    nextTry = 0;
}

const Value* Lookup(std::string_view key, PrefStore::Kind kind) {
    auto found = mirror.find(key);
    if (found == mirror.end()) return nullptr;
    if (found->second.kind != kind) {
        // A value of another kind (a tampered or outdated save) reads as the default, as a missing one.
        Log::WarningOnce("PrefStore: saved \"" + std::string(key) + "\" is " + PrefStore::KindName(found->second.kind) +
                         ", read as " + PrefStore::KindName(kind) + "; it reads as its default");
        return nullptr;
    }
    return &found->second;
}
}  // namespace

// True only when the file can be written now. False covers two cases: the save was read (or there
// is none yet) and changes wait for the file, or the file is unavailable and everything stays in
// memory. Any store open before is saved and closed first.
bool PrefStore::Open(const std::string& path) {
    Close();
    // The hook cannot be added twice, however often a store is opened; otherwise the retry clock
    // would run faster.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        Engine::AddPhaseHook(Engine::Phase::FrameEnd, [] { PrefStore::Update(); });
    }
    std::string file = path.empty() ? Files::PersistentPath() + "/prefs.sqlite" : path;
    storeFile = file;
    Mirror loaded;
    std::vector<std::string> skippedKeys;
    bool readOnly = false;
    OpenResult result = OpenResult::Unavailable;
    if (Files::CreateFolder(FolderOf(file))) {
        result = TryOpen(file, loaded, skippedKeys, readOnly);
        // Only one fresh start is tried. If the file cannot be moved aside, the result stays
        // Damaged and the file is left untouched.
        if (result == OpenResult::Damaged && MoveAside(file)) {
            // The first try may have loaded some rows before it met the damage.
            loaded.clear();
            skippedKeys.clear();
            result = TryOpen(file, loaded, skippedKeys, readOnly);
        }
    } else {
        Log::Error("PrefStore: the data folder of " + file + " cannot be created");
        lastCode = SQLITE_CANTOPEN;
        lastErrno = EROFS;
    }

    bool writable = result == OpenResult::Ok && !readOnly;
    // Read but not writable: the file's own connection read it; otherwise read it without writing.
    bool readable = result == OpenResult::Ok;
    Status why = Status::Saved;
    if (!writable) {
        why = readOnly ? Status::ReadOnly : Diagnose();
        // Closes the read-only connection, if one is open: ReadThrough and Reopen assign db
        // afresh, and a handle still in it would be lost.
        FinalizeAll();
        if (!readable) {
            loaded.clear();
            skippedKeys.clear();
            // A file that does not exist counts as read: the empty mirror is then the true state.
            // A damaged one is not read at all.
            readable = !Files::Exists(file) || (result != OpenResult::Damaged && ReadSaved(file, loaded, skippedKeys));
        }
    }
    mirror = std::move(loaded);
    // The rest of the store stays; only these keys read as missing.
    for (auto& key : skippedKeys) {
        Log::Warning("PrefStore: the saved \"" + key + "\" cannot be read; it reads as missing");
        unreadable.insert_or_assign(std::move(key), true);
    }
    if (writable) {
        persisting = true;
        return true;
    }
    if (readable) {
        // Played with what was saved; changes stay pending until the file takes them.
        persisting = true;
        status = why;
        // Begins with the longest gap, so the first new try comes 32 frame ends from now instead
        // of at the next change.
        framesBetweenTries = kMostFramesBetweenTries;
        nextTry = frameEnds + framesBetweenTries;
        Log::Error("PrefStore: " + file + " cannot be written (" + Explain(why) + "); " +
                   (mirror.empty() ? "progress" : "playing on with the saved progress; changes") +
                   " kept in memory until it can");
    } else {
        // Whatever the file holds is not shown as an empty save, nor ever written over.
        status = Status::ReadOnly;
        Log::Error("PrefStore: " + file + " is unavailable (" + Explain(why) +
                   "); it is left as it is and progress is kept in memory only");
    }
    return false;
}

// Makes one last try whatever the retry gap or an open batch says, waiting for a lock if a
// connection is open. What still fails is logged and then dropped with the mirror.
void PrefStore::Close() {
    if (persisting && (!pending.empty() || pendingWipe)) {
        if (db) sqlite3_busy_timeout(db, kCloseWaitMs);
        if (!Flush())
            Log::Error("PrefStore: " + Changes() + " could not be saved before closing (" + Explain(status) + ")");
    }
    FinalizeAll();
    ResetState();
}

// False while a store was read but cannot be written; it turns true once a retry manages to reopen
// the file.
bool PrefStore::IsOpen() { return db != nullptr; }

// Tries at once, even when the next retry is not due yet, but leaves an open batch alone. The
// passive checkpoint then moves what it can from the WAL into the main file without waiting for
// other users of it.
void PrefStore::Sync() {
    if (persisting && batchDepth == 0) Flush();
    if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

// Counts each frame end, even with nothing to save, because nextTry is measured on this clock.
void PrefStore::Update() {
    ++frameEnds;
    if (persisting && batchDepth == 0 && (!pending.empty() || pendingWipe) && frameEnds >= nextTry) Flush();
}

PrefStore::SaveStatus PrefStore::SaveState() { return status; }

size_t PrefStore::PendingWrites() { return pending.size() + (pendingWipe ? 1 : 0); }

const char* PrefStore::StatusName(SaveStatus s) {
    switch (s) {
        case SaveStatus::Saved: return "saved";
        case SaveStatus::StorageFull: return "full";
        case SaveStatus::Locked: return "locked";
        case SaveStatus::ReadOnly: return "read-only";
        case SaveStatus::WriteError: return "error";
    }
    return "saved";
}

PrefStore::Batch::Batch() { ++batchDepth; }

// Only the outermost batch commits, so twenty changes inside nested batches make one transaction.
// While saving fails and no try is due, the changes are left to Update.
PrefStore::Batch::~Batch() {
    if (--batchDepth == 0 && persisting && (status == Status::Saved || frameEnds >= nextTry)) Flush();
}

void PrefStore::SetAfterWriteHook(void (*hook)()) { afterWrite = hook; }

// An out-of-range value is clamped for the caller only: with a range of 0 to 10, a saved 250 reads
// as 10 while the mirror and file keep 250. The default is returned as given, without clamping.
int PrefStore::GetInt(std::string_view key, int defaultValue) {
    const Value* value = Lookup(key, Kind::Int);
    if (!value) return defaultValue;
    auto range = ranges.find(key);
    if (range == ranges.end() || (value->i >= range->second.lo && value->i <= range->second.hi)) return value->i;
    const int clamped = std::clamp(value->i, range->second.lo, range->second.hi);
    Log::WarningOnce("PrefStore: saved \"" + std::string(key) + "\" = " + std::to_string(value->i) +
                     " is out of range; read as " + std::to_string(clamped));
    return clamped;
}

void PrefStore::SetIntRange(std::string_view key, int lo, int hi) {
    // The bounds are accepted in either order, as std::clamp requires the lower one first.
    ranges.insert_or_assign(std::string(key), IntRange{std::min(lo, hi), std::max(lo, hi)});
}

void PrefStore::ClearIntRanges() { ranges.clear(); }

float PrefStore::GetFloat(std::string_view key, float defaultValue) {
    const Value* value = Lookup(key, Kind::Float);
    return value ? value->f : defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) {
    const Value* value = Lookup(key, Kind::String);
    return value ? value->s : std::string(defaultValue);
}

void PrefStore::SetInt(std::string_view key, int value) { Write(key, {Kind::Int, value, 0, {}}); }
void PrefStore::SetFloat(std::string_view key, float value) { Write(key, {Kind::Float, 0, value, {}}); }
void PrefStore::SetString(std::string_view key, std::string_view value) {
    Write(key, {Kind::String, 0, 0, std::string(value)});
}

// True for a value of any kind, so a getter of another kind may still return its default for this
// key.
bool PrefStore::HasKey(std::string_view key) { return mirror.find(key) != mirror.end(); }

bool PrefStore::WasUnreadable(std::string_view key) { return unreadable.find(key) != unreadable.end(); }

void PrefStore::DeleteKey(std::string_view key) {
    // An unreadable row is in the file though not in the mirror: it goes as well.
    bool stored = false;
    if (auto bad = unreadable.find(key); bad != unreadable.end()) {
        unreadable.erase(bad);
        stored = true;
    }
    if (auto found = mirror.find(key); found != mirror.end()) {
        mirror.erase(found);
        stored = true;
    }
    // Deleting a key that is not there causes no write and no hook call.
    if (!stored) return;
    Changed(key);
    Persist();
}

void PrefStore::DeleteAll() {
    mirror.clear();
    unreadable.clear();
    // Earlier changes need no write of their own, as the wipe removes their rows. Without a file
    // behind the mirror no wipe is noted either.
    pending.clear();
    pendingWipe = persisting;
    Persist();
}

void PrefStore::DeleteAllExcept(const std::vector<std::string_view>& keep) {
    // The names are copied first: erasing during the loop would invalidate its iterator and free
    // the string it refers to. All deletions then share the one Persist at the end, and so one
    // transaction.
    std::vector<std::string> doomed;
    for (const auto& entry : mirror)
        if (std::find(keep.begin(), keep.end(), std::string_view(entry.first)) == keep.end())
            doomed.push_back(entry.first);
    if (doomed.empty()) return;
    for (const std::string& key : doomed) {
        mirror.erase(key);
        Changed(key);
    }
    Persist();
}

std::optional<PrefStore::Entry> PrefStore::Find(std::string_view key) {
    auto found = mirror.find(key);
    if (found == mirror.end()) return std::nullopt;
    const Value& v = found->second;
    return Entry{found->first, v.kind, v.i, v.f, v.s};
}

std::vector<PrefStore::Entry> PrefStore::Dump() {
    std::vector<Entry> entries;
    entries.reserve(mirror.size());
    for (const auto& [key, v] : mirror) entries.push_back({key, v.kind, v.i, v.f, v.s});
    // The hash map has no dependable order; sorting by key makes two dumps of the same content
    // equal.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return entries;
}

const char* PrefStore::KindName(Kind kind) {
    switch (kind) {
        case Kind::Int: return "int";
        case Kind::Float: return "float";
        case Kind::String: return "string";
    }
    return "int";
}
