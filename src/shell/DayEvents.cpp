#include "shell/DayEvents.h"

Event<> DayEvents::DayStarted;
Event<> DayEvents::ClosingTime;
Event<> DayEvents::LastClientLeft;
Event<int, bool> DayEvents::AccountsClosed;
