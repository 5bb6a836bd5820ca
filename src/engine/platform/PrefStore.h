#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The persistent key/value store of saved progress: 32-bit ints, 32-bit floats and strings by
// case-sensitive key. Reads come from an in-memory mirror; each write updates the mirror and is
// committed to SQLite before it returns, so a killed process keeps every write that returned.
// Main thread only. Before Open it works in memory.
//
// A write the file refuses (a full disk, another process holding the file, a read-only medium, an
// I/O error) stays in the mirror and pending; pending writes are retried at frame ends (a frame hook
// installed by Open), at Sync and at Close, and never make a frame wait for the file. SaveState
// tells why saves are not landing.
class PrefStore {
public:
    // Saved: every write so far is in the file (or nothing asks for a file: before Open).
    enum class SaveStatus { Saved, StorageFull, Locked, ReadOnly, WriteError };

    enum class Kind { Int = 0, Float = 1, String = 2 };
    struct Entry {
        std::string key;
        Kind kind = Kind::Int;
        int intValue = 0;
        float floatValue = 0;
        std::string stringValue;
    };

    // Opens (or creates) the database file; an empty path means "prefs.sqlite" in the persistent
    // data folder. Discards what the in-memory store held. A damaged file is moved aside to
    // "<file>.damaged-<timestamp>" and a fresh store starts. A file that can be read but not written
    // (a read-only or full medium) is read, and changes stay in memory until the file takes them; a
    // file that cannot be read at all is never written over. Returns true when writes persist.
    static bool Open(const std::string& path = {});
    // Tries pending writes a last time, closes the file (checkpointing it) and returns to an empty
    // in-memory store.
    static void Close();
    static bool IsOpen();
    // Tries pending writes now and makes every write so far durable against power loss as well; the
    // frame loop calls it when the app goes to the background.
    static void Sync();
    // Frame end: retries pending writes when their turn has come (after a failure, every frame at
    // first, then less often). Open installs it as an engine frame hook.
    static void Update();

    // Why writes are not reaching the file; cheap enough to read every frame.
    static SaveStatus SaveState();
    static bool IsFailing() { return SaveState() != SaveStatus::Saved; }
    // Keys written or deleted since the file last took the writes.
    static size_t PendingWrites();
    static const char* StatusName(SaveStatus status);  // "saved", "full", "locked", "read-only", "error"

    // Writes inside a batch take effect for reads at once and reach the file in one transaction when
    // the outermost batch ends, so a run killed in between keeps all of them or none. Batches nest.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Deletes every key but those named, in one commit.
    static void DeleteAllExcept(const std::vector<std::string_view>& keep);

    // A saved whole number outside [lo, hi] (a damaged or hand-edited save) reads as the nearest
    // bound, logged once per key; a missing key still reads as the reader's default. The game sets
    // the ranges of its keys at start-up; they outlive Open and Close.
    // True when the file held a row for `key` that could not be read (an int beyond 32 bits, an
    // unknown kind): the key reads as missing, but the save is damaged, not new. Until written or deleted.
    static bool WasUnreadable(std::string_view key);

    static void SetIntRange(std::string_view key, int lo, int hi);
    static void ClearIntRanges();

    // For the automation driver (stored values, unclamped): one entry, or all of them sorted by key.
    static std::optional<Entry> Find(std::string_view key);
    static std::vector<Entry> Dump();
    static const char* KindName(Kind kind);  // "int", "float", "string"

    // For fault tests (the driver's kill at a chosen write): runs after every write or delete has been
    // applied, and committed unless a batch is open. Null removes it.
    static void SetAfterWriteHook(void (*hook)());
};
