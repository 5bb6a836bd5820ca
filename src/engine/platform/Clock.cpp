/*
 * Supplies the current moment and turns moments into text and back. Reads go through
 * CurrentSeconds, which picks either the simulated counter or the system time plus an offset; the
 * setters change the variables of whichever source is in use. Moments are whole seconds, and the
 * fraction exists just so that Advance can add up short frames. The parsers check the layout by
 * position and leave calendar rules to DateTime.
 */
#include "engine/platform/Clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/ResetOnEngineReset.h"

namespace {
bool simulated = false;
int64_t simulatedSeconds = 0;
double simulatedFraction = 0;  // seconds below one, carried between frames
int64_t systemOffset = 0;
const ResetOnEngineReset resets{Clock::UseSystemClock};

int64_t SystemSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

int64_t CurrentSeconds() { return simulated ? simulatedSeconds : SystemSeconds() + systemOffset; }

// Does no bounds check: the caller must have tested the length. Exactly `digits` decimal digits
// are needed, so signs and blanks fail; "07" gives 7.
bool ReadNumber(std::string_view text, size_t at, size_t digits, int& out) {
    out = 0;
    for (size_t n = 0; n < digits; ++n) {
        char c = text[at + n];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

// Layout "YYYY-MM-DD?HH:MM:SS" with the given separator between date and time.
std::optional<DateTime> ParseFields(std::string_view text, char separator, bool utc) {
    // The length is tested first, which makes the fixed positions below valid.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != separator || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    int year, month, day, hour, minute, second;
    if (!ReadNumber(text, 0, 4, year) || !ReadNumber(text, 5, 2, month) || !ReadNumber(text, 8, 2, day) ||
        !ReadNumber(text, 11, 2, hour) || !ReadNumber(text, 14, 2, minute) || !ReadNumber(text, 17, 2, second))
        return std::nullopt;
    return utc ? DateTime::FromUtc(year, month, day, hour, minute, second)
               : DateTime::FromLocal(year, month, day, hour, minute, second);
}
}  // namespace

DateTime Clock::Now() { return DateTime(CurrentSeconds(), false); }
DateTime Clock::UtcNow() { return DateTime(CurrentSeconds(), true); }

void Clock::UseSystemClock() {
    simulated = false;
    systemOffset = 0;
    simulatedFraction = 0;
}

void Clock::SetSimulated(DateTime localStart) {
    simulated = true;
    simulatedSeconds = localStart.UnixSeconds();
    simulatedFraction = 0;
}

bool Clock::IsSimulated() { return simulated; }

void Clock::Advance(double seconds) {
    // Written as !(seconds > 0) so that NaN is refused too; Advance cannot move time backwards.
    if (!simulated || !(seconds > 0) || !std::isfinite(seconds)) return;
    simulatedFraction += seconds;
    // Sixty frames of 1/60 s must make exactly one second, whatever the rounding of the sum.
    double whole = std::floor(simulatedFraction + 1e-9);
    simulatedSeconds += static_cast<int64_t>(whole);
    // A step of 2.5 adds 2 and carries 0.5. The tolerance can leave a remainder just below zero,
    // which the next step absorbs.
    simulatedFraction -= whole;
}

void Clock::Set(DateTime local) {
    if (simulated) {
        simulatedSeconds = local.UnixSeconds();
        simulatedFraction = 0;
    } else {
        // The clock runs on from the new moment: at system second 1000, a target of 1600 stores
        // 600, and ten seconds later it reads 1610.
        systemOffset = local.UnixSeconds() - SystemSeconds();
    }
}

void Clock::AdvanceBy(int hours, int minutes, int seconds) {
    // Widened before multiplying, so large hour counts do not overflow int. Negative arguments
    // move the clock back.
    int64_t delta = int64_t{hours} * 3600 + int64_t{minutes} * 60 + seconds;
    if (simulated) simulatedSeconds += delta;
    else systemOffset += delta;
}

std::string Clock::Format(DateTime moment) {
    std::time_t value = static_cast<std::time_t>(moment.UnixSeconds());
    std::tm t{};
    if (moment.IsUtc()) gmtime_r(&value, &t);
    else localtime_r(&value, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string Clock::FormatSaved(DateTime moment) {
    std::time_t value = static_cast<std::time_t>(moment.UnixSeconds());
    std::tm t{};
    localtime_r(&value, &t);
    // The offset as the difference of the two readings, which every C library gives alike.
    const auto asUtc = DateTime::FromUtc(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    // Local 14:00 at 12:00 UTC, read as if it were UTC, lies 7200 seconds later: 120 minutes,
    // printed as +02:00.
    const long offset = asUtc ? static_cast<long>(asUtc->SecondsSince(moment) / 60) : 0;
    // The sign is split off because / and % would both carry it: -210 becomes 210 and prints as
    // -03:30.
    const long size = offset < 0 ? -offset : offset;
    char zone[32];
    std::snprintf(zone, sizeof zone, " %c%02ld:%02ld", offset < 0 ? '-' : '+', size / 60, size % 60);
    // Converted to local first, so a UTC reading also prints the fields that this offset belongs
    // to.
    return Format(moment.ToLocal()) + zone;
}

std::optional<DateTime> Clock::Parse(std::string_view text) {
    constexpr size_t kBase = 19;
    if (text.size() == kBase) return ParseFields(text, ' ', false);
    // " +hh:mm" after the fields: they are the wall clock of that offset.
    if (text.size() != kBase + 7 || text[kBase] != ' ' || (text[kBase + 1] != '+' && text[kBase + 1] != '-') ||
        text[kBase + 4] != ':')
        return std::nullopt;
    int hours, minutes;
    if (!ReadNumber(text, kBase + 2, 2, hours) || !ReadNumber(text, kBase + 5, 2, minutes) || hours > 23 ||
        minutes > 59)
        return std::nullopt;
    auto fields = ParseFields(text.substr(0, kBase), ' ', true);
    if (!fields) return std::nullopt;
    // "14:00:00 +02:00" is first read as 14:00 UTC; taking off 7200 seconds gives 12:00 UTC. A
    // minus sign makes the offset negative, so the subtraction adds.
    const int64_t offset = (int64_t{hours} * 60 + minutes) * 60 * (text[kBase + 1] == '-' ? -1 : 1);
    return DateTime(fields->UnixSeconds() - offset, false);
}

std::optional<DateTime> Clock::ParseIso(std::string_view text) {
    if (text.size() == 20 && text.back() == 'Z') {
        auto utc = ParseFields(text.substr(0, 19), 'T', true);
        if (!utc) return std::nullopt;
        // The same moment, handed back with its fields read in local time.
        return utc->ToLocal();
    }
    return ParseFields(text, 'T', false);
}
