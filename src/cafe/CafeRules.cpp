/*
 * Works out the cafe day's numbers and texts from their arguments alone: the clock, the length and
 * order of the visit list, tips, affection, the mood colour and the closing figures. Nothing is
 * kept between calls. The two functions that need chance draw from the Rng handed to them, so the
 * caller decides which random stream advances. Tips and affection share one conversion to int.
 */
#include "cafe/CafeRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/platform/Rng.h"

ClockTime AdvanceClock(ClockTime t) {
    // Works for minutes in steps of 5: 50 goes straight to 0 of the next hour, so an hour has 11
    // ticks and 11 : 50 am is followed by 12 : 00 pm.
    if (t.minute == 50) {
        // Noon already reads "pm": "12 : 00 am" would be midnight to a player.
        if (t.hour == 12) {
            t.hour = 1;
        } else {
            t.hour += 1;
            if (t.hour == 12) t.morning = false;
        }
        t.minute = 0;
    } else {
        t.minute += 5;
    }
    return t;
}

std::string FormatClock(ClockTime t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d : %02d %s", t.hour, t.minute, t.morning ? "am" : "pm");
    return buffer;
}

int VisitCount(int day, int authoredMinimum, int rosterSize) {
    int count = std::max(day + 7, authoredMinimum);
    return std::min(count, rosterSize);
}

void ShuffleVisits(std::vector<int>& visits, Rng& rng) {
    // The size is cast before the subtraction, so an empty list gives -1 and no pass.
    for (int k = static_cast<int>(visits.size()) - 1; k >= 1; --k) {
        int j = rng.Range(0, k);
        std::swap(visits[static_cast<size_t>(k)], visits[static_cast<size_t>(j)]);
    }
}

int MealsToOrder(int day, Rng& rng) {
    if (day > 6) return rng.Range(1, 4);
    if (day >= 3) return rng.Range(1, 3);
    return 1;
}

Color MoodColor(int w, float p, const Color (&colors)[3]) {
    if (w > 60) return Color::Lerp(colors[1], colors[0], Mathf::Clamp01(p));
    if (w == 60) return colors[1];
    return Color::Lerp(colors[2], colors[1], Mathf::Clamp01(p));
}

namespace {
// A saved multiplier or bonus can be anything a damaged save holds: the sum is taken wide and kept
// inside int (NaN counts as nothing) rather than cast out of range.
int ClampedWhole(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(std::trunc(value), static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}
}  // namespace

int TipFor(float moodFill, int orderCost, float tipsValue, int tipsBonus) {
    if (moodFill < 0.6f) return 0;
    // The share is cut to a whole number before the bonus is added: 0.25 of a cost of 9 is 2.25,
    // so 2, and a bonus of 3 makes 5.
    return ClampedWhole(static_cast<double>(tipsBonus) +
                        std::trunc(static_cast<double>(tipsValue * static_cast<float>(orderCost))));
}

int AffectionForServe(float moodFill, float adBoost, int gainBonus) {
    return ClampedWhole(static_cast<double>(moodFill * 20.f * adBoost + static_cast<float>(gainBonus)));
}

DayAccounts AccountsFor(int takings, int tips, int rent) { return {takings - tips, tips, takings - rent}; }

Greeting GreetingFor(int hour) {
    if (hour >= 5 && hour < 12) return {"Good morning!", "The townsfolk are waking up hungry", "BannerSun"};
    if (hour >= 12 && hour < 18) return {"Good afternoon!", "The townsfolk are ready for a treat", "BannerSun"};
    return {"Good evening!", "The townsfolk drop by for supper", "BannerMoon"};
}
