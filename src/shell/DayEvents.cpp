/*
 * Defines the day's shared events; the reset object comes after them because it refers to events
 * that must already be constructed.
 */
#include "shell/DayEvents.h"

#include "engine/core/ResetOnEngineReset.h"

Event<> DayEvents::DayStarted;
Event<> DayEvents::ClosingTime;
Event<> DayEvents::LastClientLeft;
Event<int, bool> DayEvents::AccountsClosed;

namespace {
const ResetOnEngineReset resets{DayEvents::DayStarted, DayEvents::ClosingTime, DayEvents::LastClientLeft,
                                DayEvents::AccountsClosed};
}  // namespace
