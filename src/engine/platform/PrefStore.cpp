#include "engine/platform/PrefStore.h"
#include "engine/platform/WebStorage.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <unordered_map>

namespace {
struct Value {
    PrefStore::Kind kind = PrefStore::Kind::Int;
    int i = 0;
    float f = 0;
    std::string s;
};

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

using Mirror = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

Mirror mirror;

// Keys whose stored row could not be read at Open.
std::unordered_map<std::string, bool, KeyHash, std::equal_to<>> unreadable;

struct IntRange {
    int lo = 0;
    int hi = 0;
};
std::unordered_map<std::string, IntRange, KeyHash, std::equal_to<>> ranges;
sqlite3* db = nullptr;
sqlite3_stmt* upsertStatement = nullptr;
sqlite3_stmt* deleteStatement = nullptr;
sqlite3_stmt* deleteAllStatement = nullptr;

enum class OpenResult { Ok, Damaged, Unavailable };

// SQLite would read an empty string_view's null pointer as SQL NULL.
const char* TextPointer(std::string_view text) { return text.data() ? text.data() : ""; }

bool IsDamageCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void FinalizeAll() {
    for (sqlite3_stmt** statement : {&upsertStatement, &deleteStatement, &deleteAllStatement}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
}

OpenResult Classify(int rc) { return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unavailable; }

OpenResult Fail(const std::string& file, int rc, const char* step) {
    std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    Log::Error("PrefStore: " + std::string(step) + " failed for " + file + ": " + detail);
    FinalizeAll();
    return Classify(rc);
}

bool LoadRows(Mirror& loaded, std::vector<std::string>& skippedKeys, int& rc) {
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, kind, ival, fval, sval FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) return false;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        auto keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        Value value;
        switch (sqlite3_column_int(select, 1)) {
            case 0: {
                sqlite3_int64 stored = sqlite3_column_int64(select, 2);
                if (stored < std::numeric_limits<int>::min() || stored > std::numeric_limits<int>::max()) {
                    skippedKeys.push_back(std::move(key));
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

OpenResult TryOpen(const std::string& file, Mirror& loaded, std::vector<std::string>& skippedKeys, bool& readOnly) {
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(file, rc, "open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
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
    bool healthy = verdict && std::string_view(verdict) == "ok";
    sqlite3_finalize(check);
    if (!healthy) {
        Log::Error("PrefStore: integrity check failed for " + file);
        FinalizeAll();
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

    const char* const kStatements[] = {
        "INSERT OR REPLACE INTO prefs(key, kind, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5)",
        "DELETE FROM prefs WHERE key = ?1",
        "DELETE FROM prefs",
    };
    sqlite3_stmt** targets[] = {&upsertStatement, &deleteStatement, &deleteAllStatement};
    for (int n = 0; n < 3; ++n) {
        rc = sqlite3_prepare_v3(db, kStatements[n], -1, SQLITE_PREPARE_PERSISTENT, targets[n], nullptr);
        if (rc != SQLITE_OK) return Fail(file, rc == SQLITE_ERROR ? SQLITE_CORRUPT : rc, "statement set-up");
    }
    return OpenResult::Ok;
}

std::string DamagedName(const std::string& file) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string aside = file + ".damaged-" + stamp;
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
    std::rename((file + "-wal").c_str(), (aside + "-wal").c_str());
    std::remove((file + "-shm").c_str());
    Log::Error("PrefStore: the store " + file + " was damaged; kept as " + aside + ", starting a fresh one");
    return true;
}

void Commit(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    WebStorage::NoteWrite();
    if (rc != SQLITE_DONE)
        Log::ErrorOnce(std::string("PrefStore: a write could not be saved (") + sqlite3_errstr(rc) +
                       "); it is kept in memory for this run");
}

void Write(std::string_view key, Value value) {
    if (auto bad = unreadable.find(key); bad != unreadable.end()) unreadable.erase(bad);
    auto found = mirror.find(key);
    const Value& stored = found != mirror.end() ? (found->second = std::move(value))
                                                : mirror.emplace(std::string(key), std::move(value)).first->second;
    if (!upsertStatement) return;
    sqlite3_bind_text(upsertStatement, 1, TextPointer(key), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsertStatement, 2, static_cast<int>(stored.kind));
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
    Commit(upsertStatement);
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

bool PrefStore::Open(const std::string& path) {
    Close();
    std::string file = path.empty() ? Files::PersistentPath() + "/prefs.sqlite" : path;
    if (!Files::CreateFolder(FolderOf(file))) {
        Log::Error("PrefStore: the data folder cannot be written; progress is kept in memory only");
        return false;
    }
    Mirror loaded;
    std::vector<std::string> skippedKeys;
    bool readOnly = false;
    OpenResult result = TryOpen(file, loaded, skippedKeys, readOnly);
    if (result == OpenResult::Damaged && MoveAside(file)) {
        loaded.clear();
        skippedKeys.clear();
        result = TryOpen(file, loaded, skippedKeys, readOnly);
    }
    if (result != OpenResult::Ok) {
        FinalizeAll();
        Log::Error("PrefStore: " + file + " is unavailable; progress is kept in memory only");
        return false;
    }
    mirror = std::move(loaded);
    // The rest of the store stays; only these keys read as missing.
    for (auto& key : skippedKeys) {
        Log::Warning("PrefStore: the saved \"" + key + "\" cannot be read; it reads as missing");
        unreadable.insert_or_assign(std::move(key), true);
    }
    if (readOnly) {
        FinalizeAll();
        Log::Error("PrefStore: " + file + " is read-only; changes are kept in memory only");
        return false;
    }
    return true;
}

void PrefStore::Close() {
    FinalizeAll();
    mirror.clear();
    unreadable.clear();
}

bool PrefStore::IsOpen() { return db != nullptr; }

void PrefStore::Sync() {
    if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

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
    if (!stored || !deleteStatement) return;
    sqlite3_bind_text(deleteStatement, 1, TextPointer(key), static_cast<int>(key.size()), SQLITE_STATIC);
    Commit(deleteStatement);
}

void PrefStore::DeleteAll() {
    mirror.clear();
    unreadable.clear();
    if (deleteAllStatement) Commit(deleteAllStatement);
}

void PrefStore::DeleteAllExcept(const std::vector<std::string_view>& keep) {
    std::vector<std::string> doomed;
    for (const auto& entry : mirror)
        if (std::find(keep.begin(), keep.end(), std::string_view(entry.first)) == keep.end())
            doomed.push_back(entry.first);
    if (doomed.empty()) return;
    bool batched = db && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const std::string& key : doomed) {
        mirror.erase(key);
        if (!deleteStatement) continue;
        sqlite3_bind_text(deleteStatement, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
        Commit(deleteStatement);
    }
    if (batched && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        Log::ErrorOnce("PrefStore: a delete could not be saved; it is kept in memory for this run");
    }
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
