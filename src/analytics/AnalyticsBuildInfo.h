#pragma once

// What every report says about the game that made it: the version from the project, the build
// (git describe of the source tree, or TILECAFE_BUILD_ID when the build sets one) and the version
// of the report format, raised whenever a field changes meaning.
class AnalyticsBuildInfo {
public:
    static constexpr int kSchemaVersion = 2;
    static constexpr const char* kServiceName = "tilecafe";
    static const char* version();
    static const char* build();
};
