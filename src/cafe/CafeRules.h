#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

class Rng;

// The cafe day's stateless rules.

// The day clock: 9 : 00 am, five minutes a tick, minute 55 skipped; noon reads am, 1 o'clock pm.
struct ClockTime {
    int hour = 9;
    int minute = 0;
    bool morning = true;
    bool operator==(const ClockTime&) const = default;
};
ClockTime AdvanceClock(ClockTime time);
std::string FormatClock(ClockTime time);

// The opening screen's greeting, its line beneath and the sky picture above it, by the device's hour (0..23).
struct Greeting {
    const char* title;
    const char* subtitle;
    const char* picture;
};
Greeting GreetingFor(int hour);

// How many townsfolk make up the day's base visit list.
int VisitCount(int day, int authoredMinimum, int rosterSize);
// Shuffles in place: from the last index down, each entry swaps with one strictly before it.
void ShuffleVisits(std::vector<int>& visits, Rng& rng);
// One meal until day 3, one or two until day 7, then up to three.
int MealsToOrder(int day, Rng& rng);
// The mood bar's colour at w percent, with the running blend p.
Color MoodColor(int w, float p, const Color (&colors)[3]);
int TipFor(float moodFill, int orderCost, float tipsValue, int tipsBonus);
int AffectionForServe(float moodFill, float adBoost, int gainBonus);

// The evening's figures, from the takings S since the day opened.
struct DayAccounts {
    int sales = 0;
    int tips = 0;
    int income = 0;
};
DayAccounts AccountsFor(int takings, int tips, int rent);
