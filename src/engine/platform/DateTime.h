#pragma once
#include <compare>
#include <cstdint>
#include <optional>

// A moment in time: whole seconds since the Unix epoch. Its calendar fields read in local time
// (the system time zone) unless it came from Clock::UtcNow or ToUtc. Differences and comparisons
// are between moments, so a local and a UTC reading of the same moment are equal.
class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(int64_t unixSeconds, bool utc = false) : seconds(unixSeconds), isUtc(utc) {}

    // Nothing when a field is out of range (month 13, 31 April, hour 24...).
    static std::optional<DateTime> FromLocal(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0);
    static std::optional<DateTime> FromUtc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    constexpr int64_t UnixSeconds() const { return seconds; }
    constexpr bool IsUtc() const { return isUtc; }
    constexpr DateTime ToLocal() const { return DateTime(seconds, false); }
    constexpr DateTime ToUtc() const { return DateTime(seconds, true); }

    int Year() const;
    int Month() const;  // 1..12
    int Day() const;    // 1..31
    int Hour() const;   // 0..23
    int Minute() const;
    int Second() const;
    int DayOfWeek() const;  // 0 Sunday .. 6 Saturday
    int DayOfYear() const;  // 1..366

    constexpr DateTime AddSeconds(int64_t delta) const { return DateTime(seconds + delta, isUtc); }
    constexpr DateTime AddMinutes(int64_t delta) const { return AddSeconds(delta * 60); }
    DateTime AddHours(double hours) const;
    // Calendar days: the same wall-clock time on another day, whatever daylight saving does between.
    DateTime AddDays(int days) const;
    // Midnight at the start of this calendar day (local, or UTC for a UTC reading).
    DateTime Date() const;

    // this - other, in seconds.
    constexpr int64_t SecondsSince(DateTime other) const { return seconds - other.seconds; }

    constexpr bool operator==(const DateTime& other) const { return seconds == other.seconds; }
    constexpr std::strong_ordering operator<=>(const DateTime& other) const { return seconds <=> other.seconds; }

private:
    struct Fields {
        int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
    };
    Fields Split() const;

    int64_t seconds = 0;
    bool isUtc = false;
};
