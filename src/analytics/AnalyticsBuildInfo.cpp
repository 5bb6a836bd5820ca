#include "analytics/AnalyticsBuildInfo.h"

// Written at build time by BuildId.cmake; rewritten only when the build id changes, so a new
// commit recompiles this file alone.
#include "AnalyticsBuildId.h"

const char* AnalyticsBuildInfo::version() { return TILECAFE_APP_VERSION; }
const char* AnalyticsBuildInfo::build() { return TILECAFE_APP_BUILD; }
