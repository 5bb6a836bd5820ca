/*
 * Converts between Unix seconds and calendar fields through the C library's tm, in local time or
 * UTC as isUtc says. Building from fields checks them, then runs MakeTm and Compose; the getters
 * go through Split and Breakdown, converting afresh on each call. Day arithmetic edits the
 * broken-down fields and composes them again, while hour arithmetic works on seconds alone.
 */
#include "engine/platform/DateTime.h"

#include <cmath>
#include <ctime>

namespace {
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool FieldsValid(int year, int month, int day, int hour, int minute, int second) {
    // The month is tested before the day because DaysInMonth indexes its table with month - 1, so
    // month 13 must stop here.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
           hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::tm MakeTm(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return t;
}

std::tm Breakdown(int64_t seconds, bool utc) {
    std::time_t value = static_cast<std::time_t>(seconds);
    std::tm t{};
    if (utc) gmtime_r(&value, &t);
    else localtime_r(&value, &t);
    return t;
}

// mktime reads the fields as local time and normalises overflowing ones (day 32 -> next month).
int64_t Compose(std::tm t, bool utc) {
    // Breakdown left the starting moment's daylight saving flag in t. On another day it may no
    // longer hold, and mktime would shift the result by an hour; -1 makes it work the flag out
    // anew.
    t.tm_isdst = -1;
    return static_cast<int64_t>(utc ? timegm(&t) : mktime(&t));
}
}  // namespace

std::optional<DateTime> DateTime::FromLocal(int year, int month, int day, int hour, int minute, int second) {
    if (!FieldsValid(year, month, day, hour, minute, second)) return std::nullopt;
    return DateTime(Compose(MakeTm(year, month, day, hour, minute, second), false), false);
}

std::optional<DateTime> DateTime::FromUtc(int year, int month, int day, int hour, int minute, int second) {
    if (!FieldsValid(year, month, day, hour, minute, second)) return std::nullopt;
    return DateTime(Compose(MakeTm(year, month, day, hour, minute, second), true), true);
}

DateTime::Fields DateTime::Split() const {
    std::tm t = Breakdown(seconds, isUtc);
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday, t.tm_yday + 1};
}

int DateTime::Year() const { return Split().year; }
int DateTime::Month() const { return Split().month; }
int DateTime::Day() const { return Split().day; }
int DateTime::Hour() const { return Split().hour; }
int DateTime::Minute() const { return Split().minute; }
int DateTime::Second() const { return Split().second; }
int DateTime::DayOfWeek() const { return Split().dayOfWeek; }
int DateTime::DayOfYear() const { return Split().dayOfYear; }

DateTime DateTime::AddHours(double hours) const {
    // Rounds to the nearest second: 1.5 hours add 5400, 0.0001 hours (0.36 s) add nothing.
    return AddSeconds(static_cast<int64_t>(std::llround(hours * 3600.0)));
}

DateTime DateTime::AddDays(int days) const {
    std::tm t = Breakdown(seconds, isUtc);
    // May leave the month: 31 January plus 1 gives day 32, which Compose turns into 1 February.
    t.tm_mday += days;
    return DateTime(Compose(t, isUtc), isUtc);
}

DateTime DateTime::Date() const {
    std::tm t = Breakdown(seconds, isUtc);
    t.tm_hour = t.tm_min = t.tm_sec = 0;
    return DateTime(Compose(t, isUtc), isUtc);
}
