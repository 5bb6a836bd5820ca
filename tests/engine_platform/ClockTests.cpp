/*
 * Checks reading and writing of dates in several time zones, offsets in saved text, calendar
 * arithmetic and a simulated clock. The zone is process-wide state, so a test that depends on it
 * holds a ZoneGuard, which switches TZ and restores it on leaving the scope. Most checks write a
 * moment and read it back, or compare it with one built from UTC, so errors around daylight-saving
 * changes show up as a shift in seconds. The simulated clock is shared state too and is switched
 * off again at the end of its test.
 */
#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {
using namespace std::string_literals;

// Runs a test body in another time zone, then puts the process's zone back.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        // Copied into a string because setenv may invalidate the pointer from getenv. An empty
        // optional records that TZ was not set at all, which the destructor restores with
        // unsetenv.
        if (const char* old = std::getenv("TZ")) previous = old;
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ value; the destructor does the same after
        // restoring the old one.
        tzset();
    }
    ~ZoneGuard() {
        if (previous) setenv("TZ", previous->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous;
};

// One zone without clock changes, one east and one west of UTC with hourly changes, and one whose
// change is half an hour.
const char* const kZones[] = {"UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe"};

const char* const kTexts[] = {
    "2026-12-23 09:00:00", "2024-02-29 23:59:59", "1999-12-31 00:00:00", "2038-01-19 03:14:08",
    "2026-03-29 03:30:00", "2026-10-25 03:00:00", "2026-07-01 12:34:56", "1970-01-01 00:00:00",
};

TEST(Clock, FormatAndParseRoundTripInEveryZone) {
    for (const char* zone : kZones) {
        ZoneGuard guard(zone);
        for (const char* text : kTexts) {
            SCOPED_TRACE(std::string(zone) + " " + text);
            auto parsed = Clock::Parse(text);
            ASSERT_TRUE(parsed.has_value());
            EXPECT_EQ(Clock::Format(*parsed), text);
            EXPECT_EQ(Clock::Parse(Clock::Format(*parsed)), parsed);
        }
        // Every moment of a year at an odd stride reads back to the second, except the hour that a
        // daylight-saving change shows twice on the wall clock.
        DateTime start = *DateTime::FromUtc(2026, 1, 1);
        // A stride of 3607 s is an hour and 7 seconds, so minutes and seconds shift with each step
        // instead of repeating the same reading.
        for (int64_t s = 0; s < 366 * 86400; s += 3607) {
            DateTime moment = start.AddSeconds(s).ToLocal();
            // AddHours adds elapsed time. In Berlin's autumn change 02:30 plus one hour reads
            // 02:30 again, so an unchanged hour number marks a reading that stands for two
            // moments.
            if (moment.AddHours(1).Hour() == moment.Hour() || moment.AddHours(-1).Hour() == moment.Hour()) continue;
            ASSERT_EQ(Clock::Parse(Clock::Format(moment)), moment) << zone << " " << Clock::Format(moment);
        }
    }
}

TEST(Clock, ParseRejectsAnythingButTheExactForm) {
    // Most entries break the form in one place: length, separator, sign, digit or range. The one
    // with the s suffix keeps its embedded zero character, so it has the full 19 characters but no
    // valid last digit. 2026 is not a leap year, which rules out its 29 February.
    const std::string kRejected[] = {
        "",
        "garbage",
        "2026-12-23",
        "2026-12-23 09:00",
        "2026-12-23T09:00:00",
        " 2026-12-23 09:00:00",
        "2026-12-23 09:00:00 ",
        "2026-12-23 09:00:00Z",
        "2026/12/23 09:00:00",
        "2026-1a-23 09:00:00",
        "+026-12-23 09:00:00",
        "-026-12-23 09:00:00",
        "0000-01-01 00:00:00",
        "2026-00-10 00:00:00",
        "2026-13-01 00:00:00",
        "2026-02-29 00:00:00",
        "2026-04-31 00:00:00",
        "2026-12-00 00:00:00",
        "2026-12-23 24:00:00",
        "2026-12-23 23:60:00",
        "2026-12-23 23:59:60",
        "2026-12-23 09:00:0\0"s,
        "20261-2-23 09:00:00",
    };
    for (const std::string& text : kRejected) EXPECT_FALSE(Clock::Parse(text).has_value()) << text;
}

TEST(Clock, SavedTextNamesTheSameMomentInAnyZone) {
    // Written in one zone, read in another: the offset fixes the moment whatever the reader's zone.
    const int64_t kMoments[] = {
        DateTime::FromUtc(2026, 12, 23, 8, 0, 0)->UnixSeconds(),
        DateTime::FromUtc(2026, 10, 25, 0, 30, 0)->UnixSeconds(),  // 02:30 summer time in Berlin
        DateTime::FromUtc(2026, 10, 25, 1, 30, 0)->UnixSeconds(),  // 02:30 again, winter time
        DateTime::FromUtc(2026, 3, 29, 1, 0, 0)->UnixSeconds(),    // just after the spring change
        DateTime::FromUtc(2024, 2, 29, 23, 59, 59)->UnixSeconds(),
    };
    for (const char* writer : kZones) {
        for (int64_t seconds : kMoments) {
            std::string text;
            {
                ZoneGuard guard(writer);
                // The writer's guard ends with this block, so the text is the only thing carried
                // over to the reading zone.
                text = Clock::FormatSaved(DateTime(seconds));
                // The first 19 characters are the plain local form; the offset follows them.
                EXPECT_EQ(text.substr(0, 19), Clock::Format(DateTime(seconds)));
            }
            for (const char* reader : kZones) {
                ZoneGuard guard(reader);
                auto parsed = Clock::Parse(text);
                ASSERT_TRUE(parsed.has_value()) << writer << " -> " << reader << ": " << text;
                // Compared in seconds since the epoch, since the wall-clock reading differs from
                // zone to zone.
                EXPECT_EQ(parsed->UnixSeconds(), seconds) << writer << " -> " << reader << ": " << text;
                EXPECT_FALSE(parsed->IsUtc());
            }
        }
    }
    ZoneGuard guard("Australia/Lord_Howe");  // half-hour offsets
    // July is winter there, so midnight UTC plus 10:30 gives 10:30. In January summer time adds
    // only half an hour, giving 11:00.
    EXPECT_EQ(Clock::FormatSaved(*DateTime::FromUtc(2026, 7, 1, 0, 0, 0)), "2026-07-01 10:30:00 +10:30");
    EXPECT_EQ(Clock::FormatSaved(*DateTime::FromUtc(2026, 1, 1, 0, 0, 0)), "2026-01-01 11:00:00 +11:00");
    // Nested inside the first guard. It is destroyed first and restores Lord Howe, then the outer
    // one restores the original zone.
    ZoneGuard west("America/New_York");
    // A UTC reading is saved in local time all the same.
    EXPECT_EQ(Clock::FormatSaved(*DateTime::FromUtc(2026, 12, 23, 14, 0, 0)), "2026-12-23 09:00:00 -05:00");
}

TEST(Clock, TextWithoutOffsetReadsAsLocalTime) {
    // What earlier versions wrote: the device's wall clock.
    for (const char* zone : kZones) {
        ZoneGuard guard(zone);
        EXPECT_EQ(Clock::Parse("2026-12-23 09:00:00"), DateTime::FromLocal(2026, 12, 23, 9, 0, 0)) << zone;
        EXPECT_EQ(Clock::Parse("2026-07-01 12:34:56"), DateTime::FromLocal(2026, 7, 1, 12, 34, 56)) << zone;
    }
}

TEST(Clock, TheRepeatedHourWhenClocksGoBackOrdersByItsOffset) {
    ZoneGuard guard("Europe/Berlin");
    // 02:40 summer time comes before 02:10 winter time, half an hour later.
    DateTime first = *DateTime::FromUtc(2026, 10, 25, 0, 40, 0);
    // 00:40 UTC is 02:40 at +02:00 and 01:10 UTC is 02:10 at +01:00, so the later moment has the
    // earlier wall clock.
    DateTime second = *DateTime::FromUtc(2026, 10, 25, 1, 10, 0);
    const std::string a = Clock::FormatSaved(first);
    const std::string b = Clock::FormatSaved(second);
    EXPECT_EQ(a, "2026-10-25 02:40:00 +02:00");
    EXPECT_EQ(b, "2026-10-25 02:10:00 +01:00");
    ASSERT_TRUE(Clock::Parse(a) && Clock::Parse(b));
    // Sorting the texts would put b first; only the offset gives the right order.
    EXPECT_LT(*Clock::Parse(a), *Clock::Parse(b));
    EXPECT_EQ(Clock::Parse(b)->SecondsSince(*Clock::Parse(a)), 30 * 60);
    // Each hour of that night, written and read back, keeps its place.
    std::optional<DateTime> previous;
    // Steps of ten minutes from 22:40 to 03:40 UTC, which crosses the change at 01:00 UTC.
    for (int64_t s = -2 * 3600; s <= 3 * 3600; s += 600) {
        auto read = Clock::Parse(Clock::FormatSaved(first.AddSeconds(s)));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, first.AddSeconds(s));
        // The first step has nothing before it to compare with.
        if (previous) {
            EXPECT_LT(*previous, *read);
        }
        previous = read;
    }
}

TEST(Clock, SavedTextRejectsABadOffset) {
    // Covers missing digits, a missing or wrong sign, a wrong separator, values out of range and
    // stray spaces, as well as a bad date or form in front of a good offset.
    const std::string kRejected[] = {
        "2026-12-23 09:00:00 +1:00",   "2026-12-23 09:00:00 +01:0",  "2026-12-23 09:00:00 01:00",
        "2026-12-23 09:00:00 *01:00",  "2026-12-23 09:00:00 +01-00", "2026-12-23 09:00:00 +24:00",
        "2026-12-23 09:00:00 +01:60",  "2026-12-23 09:00:00 +0a:00", "2026-12-23 09:00:00  +01:00",
        "2026-12-23 09:00:00 +01:00 ", "2026-02-30 09:00:00 +01:00", "2026-12-23T09:00:00 +01:00",
    };
    for (const std::string& text : kRejected) EXPECT_FALSE(Clock::Parse(text).has_value()) << text;
    // A negative zero offset is accepted and means UTC.
    EXPECT_EQ(Clock::Parse("2026-12-23 09:00:00 -00:00"), DateTime::FromUtc(2026, 12, 23, 9, 0, 0));
}

TEST(Clock, IsoTextIsLocalUnlessMarkedUtc) {
    ZoneGuard guard("Europe/Berlin");
    auto local = Clock::ParseIso("2026-12-23T09:00:00");
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(Clock::Format(*local), "2026-12-23 09:00:00");
    auto utc = Clock::ParseIso("2026-12-23T09:00:00Z");
    ASSERT_TRUE(utc.has_value());
    // Berlin is an hour ahead of UTC in December, so 09:00 local is 08:00 UTC, an hour before the
    // marked text.
    EXPECT_EQ(utc->SecondsSince(*local), 3600);
    EXPECT_EQ(Clock::Format(utc->ToUtc()), "2026-12-23 09:00:00");
    // The form with a space, which Parse accepts, is refused here.
    EXPECT_FALSE(Clock::ParseIso("2026-12-23 09:00:00").has_value());
    EXPECT_FALSE(Clock::ParseIso("2026-12-32T09:00:00").has_value());
}

TEST(Clock, SimulatedClockMovesOnlyWhenTold) {
    DateTime start = *Clock::ParseIso("2026-12-23T09:00:00");
    Clock::SetSimulated(start);
    EXPECT_EQ(Clock::Now(), start);
    // Each step is a fraction of a second, so the clock has to carry the remainder between calls.
    // Rounding every step by itself would miss the whole second after 60 of them.
    for (int frame = 0; frame < 60; ++frame) Clock::Advance(1.0 / 60);
    EXPECT_EQ(Clock::Now().SecondsSince(start), 1);
    for (int frame = 0; frame < 59 * 60; ++frame) Clock::Advance(1.0 / 60);
    EXPECT_EQ(Clock::Now().SecondsSince(start), 60);
    // A negative step leaves the clock where it is.
    Clock::Advance(-30);
    EXPECT_EQ(Clock::Now().SecondsSince(start), 60);

    Clock::AdvanceBy(1, 30, 5);
    // The clock stood at 09:01:00 after the 60 seconds, and adding 1:30:05 gives 10:31:05.
    EXPECT_EQ(Clock::Format(Clock::Now()), "2026-12-23 10:31:05");
    EXPECT_EQ(Clock::UtcNow(), Clock::Now());

    Clock::Set(*Clock::Parse("2027-01-01 00:00:00"));
    EXPECT_EQ(Clock::Now().Year(), 2027);
    EXPECT_EQ(Clock::Now().DayOfWeek(), 5);  // a Friday
    // The simulated time is shared by the whole process, so leaving it on would freeze the clock
    // for whatever runs next.
    Clock::UseSystemClock();
    EXPECT_FALSE(Clock::IsSimulated());
}

TEST(Clock, CalendarDaysKeepTheWallClockAcrossDaylightSaving) {
    ZoneGuard guard("Europe/Berlin");
    DateTime before = *Clock::Parse("2026-03-28 12:00:00");
    // AddDays moves the calendar date and keeps the time of day. This day loses an hour to summer
    // time, so only 23 hours pass.
    DateTime after = before.AddDays(1);
    EXPECT_EQ(Clock::Format(after), "2026-03-29 12:00:00");
    EXPECT_EQ(after.SecondsSince(before), 23 * 3600);
    EXPECT_EQ(Clock::Format(after.Date()), "2026-03-29 00:00:00");
    EXPECT_EQ(Clock::Format(Clock::Parse("2026-12-31 22:15:00")->AddDays(1)), "2027-01-01 22:15:00");
    EXPECT_EQ(Clock::Format(Clock::Parse("2024-03-01 08:00:00")->AddDays(-1)), "2024-02-29 08:00:00");
    // AddHours counts elapsed time instead, so 36 hours stay 36 hours across the same change.
    EXPECT_EQ(before.AddHours(36).SecondsSince(before), 36 * 3600);
    // A Wednesday. With Friday as 5 above, the count runs from Sunday as 0.
    EXPECT_EQ(Clock::Parse("2026-12-23 09:00:00")->DayOfWeek(), 3);
    EXPECT_FALSE(DateTime::FromLocal(2026, 2, 29).has_value());
}
}  // namespace
