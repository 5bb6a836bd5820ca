#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The persistent key/value store of saved progress: 32-bit ints, 32-bit floats and strings by
// case-sensitive key. Reads come from an in-memory mirror; each write updates the mirror and is
// committed to SQLite before it returns, so a killed process keeps every write that returned.
// Main thread only. Before Open (and when the data folder cannot be written) it works in memory.
class PrefStore {
public:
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
    // "<file>.damaged-<timestamp>" and a fresh store starts. Returns true when writes persist.
    static bool Open(const std::string& path = {});
    // Closes the file (checkpointing it) and returns to an empty in-memory store.
    static void Close();
    static bool IsOpen();
    // Makes every write so far durable against power loss as well; the frame loop calls it when
    // the app goes to the background.
    static void Sync();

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
};
