#pragma once
#include <string>
#include <string_view>

// Game settings (collector URLs, API keys, switches): "settings.json" in the persistent data
// folder, where an environment variable TILECAFE_<KEY> (upper case, other characters as "_")
// overrides a key. A dotted key ("analytics.url") also finds nested objects. Values of secret keys
// (names containing "key", "token" or "secret") are never logged; no value is logged at all.
class Settings {
public:
    // Reads the file again; a missing or malformed file leaves only the environment. True when read.
    static bool Load();
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    // true/false, 1/0, yes/no, on/off in any case.
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static bool Has(std::string_view key);

    static bool IsSecret(std::string_view key);
    static std::string EnvironmentName(std::string_view key);
};
