#pragma once
#include "engine/platform/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

// The device clock. By default the system clock (plus any offset that Set or AdvanceBy put on
// it); in simulated mode it moves only when told to, so automation runs are repeatable.
// Main thread only.
class Clock {
public:
    static DateTime Now();     // fields read in local time
    static DateTime UtcNow();  // the same moment, fields read in UTC

    // Back to the system clock with no offset.
    static void UseSystemClock();
    // From now on the clock stands at `localStart` and moves only through Advance, Set, AdvanceBy.
    static void SetSimulated(DateTime localStart);
    static bool IsSimulated();
    // Simulated real time passing (fractions accumulate); ignored on the system clock.
    static void Advance(double seconds);
    // Jumps the clock: in simulated mode to that moment, on the system clock by an offset.
    static void Set(DateTime local);
    static void AdvanceBy(int hours, int minutes, int seconds);

    // "YYYY-MM-DD HH:MM:SS" in the moment's own reading (local unless it is a UTC reading), for
    // showing a moment.
    static std::string Format(DateTime moment);
    // "YYYY-MM-DD HH:MM:SS +hh:mm": the local reading and the offset from UTC in force then, the text
    // form of date keys in PrefStore. The offset tells apart the hour a clock change shows twice.
    static std::string FormatSaved(DateTime moment);
    // The inverse of Format (local text) and of FormatSaved (text with an offset, the moment it
    // names in any zone); nothing for any other text or out-of-range fields.
    [[nodiscard]] static std::optional<DateTime> Parse(std::string_view text);
    // "YYYY-MM-DDTHH:MM:SS" local, or with a trailing "Z" for UTC (the --clock argument).
    [[nodiscard]] static std::optional<DateTime> ParseIso(std::string_view text);
};
