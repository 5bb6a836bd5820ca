#pragma once
#include "engine/core/Event.h"

// The cafe day as every subsystem hears it. The cafe raises them; the player level, the market,
// the townsfolk's dialogs and the goals listen without naming the cafe's classes.
class DayEvents {
public:
    // The day opens: the clock starts and the first client is on the way.
    static Event<> DayStarted;
    // Closing time: no new client comes; the one at the spot finishes their visit.
    static Event<> ClosingTime;
    // The last client of the day has left: the day is over and its accounts follow.
    static Event<> LastClientLeft;
    // The player leaves the day's accounts for the next day, with the income as booked and whether
    // a video tripled it.
    static Event<int, bool> AccountsClosed;
};
