/*
 * Answers lookups by key from two sources: the environment first, then the JSON object that Load
 * parsed. Both are turned into text, and the typed getters run that text through the same parsers,
 * so a file's 5, a file's "5" and an override of 5 read alike. Load replaces all file values at
 * once; before it runs, or after it fails, only the environment and the caller's defaults answer.
 * The environment is not cached: each lookup reads it again.
 */
#include "engine/platform/Settings.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {
// Always a JSON object, since Load stores nothing else; the lookup by name in FromFile relies on
// it.
nlohmann::json values = nlohmann::json::object();

std::string Lower(std::string_view text) {
    std::string out(text);
    // Without the cast a byte above 127 could reach tolower as a negative number, which is
    // undefined behaviour.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::optional<std::string> FromEnvironment(std::string_view key) {
    const char* text = std::getenv(Settings::EnvironmentName(key).c_str());
    if (!text) return std::nullopt;
    return std::string(text);
}

// Tries the whole key as a top-level name first, so a flat "analytics.url" wins over a nested one.
// Otherwise it walks down one dotted part at a time: "analytics" is looked up in the root, then
// "url" in what that gave. A missing part, or a plain value where an object is needed, gives null.
// The pointer aims into `values`, so it must not be kept across a Load.
const nlohmann::json* FromFile(std::string_view key) {
    std::string name(key);
    if (auto found = values.find(name); found != values.end()) return &*found;
    const nlohmann::json* node = &values;
    size_t start = 0;
    while (node->is_object()) {
        size_t dot = key.find('.', start);
        std::string part(key.substr(start, dot == std::string_view::npos ? dot : dot - start));
        auto found = node->find(part);
        if (found == node->end()) return nullptr;
        if (dot == std::string_view::npos) return &*found;
        node = &*found;
        start = dot + 1;
    }
    return nullptr;
}

std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text);
    // from_chars takes no leading plus sign, so it is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "12px" stops at "p" and is refused, as is a number
    // too large for int.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    // strtof, not from_chars: the web toolchain's library has no floating-point from_chars.
    std::string copy(text);
    char* end = nullptr;
    // strtof sets errno on a range error but never clears it, so an old error would otherwise
    // refuse a good number. With it cleared, "1e50" is refused by errno, "1.5x" by the end
    // pointer, and "inf" or "nan" by isfinite.
    errno = 0;
    float value = std::strtof(copy.c_str(), &end);
    if (errno != 0 || end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<bool> ParseBool(std::string_view text) {
    std::string word = Lower(Trim(text));
    if (word == "1" || word == "true" || word == "yes" || word == "on") return true;
    if (word == "0" || word == "false" || word == "no" || word == "off") return false;
    return std::nullopt;
}

// A JSON null counts as a missing key. Numbers and booleans are dumped back to text ("true",
// "3.0") for the parsers; an array or object is warned about and then treated as missing.
std::optional<std::string> FileText(std::string_view key) {
    const nlohmann::json* value = FromFile(key);
    if (!value || value->is_null()) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    if (value->is_boolean() || value->is_number()) return value->dump();
    Log::WarningOnce("Settings: " + std::string(key) + " is not a plain value");
    return std::nullopt;
}

// The text of a setting, whichever of the environment or the file holds it.
std::optional<std::string> TextOf(std::string_view key) {
    if (auto text = FromEnvironment(key)) return text;
    return FileText(key);
}

// An override that does not read as the wanted type is ignored, so the file's value still counts.
template <typename T>
T Read(std::string_view key, T defaultValue, std::optional<T> (*parse)(std::string_view), const char* what) {
    // With an override of "abc" and 7 in the file, GetInt warns and returns 7; with "abc" in both
    // it warns twice and returns the caller's default. The warnings name the setting but leave out
    // its text.
    if (auto text = FromEnvironment(key)) {
        if (auto value = parse(*text)) return *value;
        Log::WarningOnce("Settings: " + Settings::EnvironmentName(key) + " is not " + what + "; ignored");
    }
    if (auto text = FileText(key)) {
        if (auto value = parse(*text)) return *value;
        Log::WarningOnce("Settings: " + std::string(key) + " is not " + what + "; using the default");
    }
    return defaultValue;
}

std::optional<int> ParseIntOrWhole(std::string_view text) {
    if (auto value = ParseInt(text)) return value;
    // JSON writes 3 as 3 but a hand-edited file may say 3.0.
    auto number = ParseFloat(text);
    // "3.0" becomes 3 and "2.5" is refused. The bound keeps the cast inside int's range, outside
    // which it would be undefined.
    if (number && std::floor(*number) == *number && std::fabs(*number) < 2.1e9f) return static_cast<int>(*number);
    return std::nullopt;
}
}  // namespace

bool Settings::Load() {
    // Emptied before reading, so a reload that fails does not leave the earlier file's values in
    // force.
    values = nlohmann::json::object();
    std::string path = Files::PersistentPath() + "/settings.json";
    auto text = Files::ReadAll(path);
    if (!text) {
        Log::Info("Settings: no settings.json; using defaults and the environment");
        return false;
    }
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // tested below.
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Log::Error("Settings: settings.json is not a JSON object; using defaults and the environment");
        return false;
    }
    values = std::move(parsed);
    struct stat st {};
    // If stat fails, the file counts as private; this only decides whether to warn, and the values
    // are used either way.
    bool othersCanRead = ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH));
    bool holdsSecret = false;
    for (const auto& item : values.items()) holdsSecret = holdsSecret || Settings::IsSecret(item.key());
    if (othersCanRead && holdsSecret)
        Log::Warning("Settings: settings.json holds secrets but other users can read it (chmod 600 it)");
    Log::Info("Settings: read " + std::to_string(values.size()) + " entries from settings.json");
    return true;
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) {
    auto text = TextOf(key);
    return text ? *text : std::string(defaultValue);
}

int Settings::GetInt(std::string_view key, int defaultValue) {
    return Read<int>(key, defaultValue, ParseIntOrWhole, "a whole number");
}

float Settings::GetFloat(std::string_view key, float defaultValue) {
    return Read<float>(key, defaultValue, ParseFloat, "a number");
}

bool Settings::GetBool(std::string_view key, bool defaultValue) {
    return Read<bool>(key, defaultValue, ParseBool, "true or false");
}

// Tells that a value is present, not that it parses: GetInt can still return its default for a key
// that Has reports.
bool Settings::Has(std::string_view key) {
    if (FromEnvironment(key)) return true;
    const nlohmann::json* value = FromFile(key);
    return value && !value->is_null();
}

// A plain substring test in any case, so it errs on the wide side: "apiKey" matches, and so does
// "hotkeys".
bool Settings::IsSecret(std::string_view key) {
    std::string name = Lower(key);
    return name.find("key") != std::string::npos || name.find("token") != std::string::npos ||
           name.find("secret") != std::string::npos;
}

// "analytics.url" gives TILECAFE_ANALYTICS_URL. Keys that differ only in case or punctuation, such
// as "a.b" and "a_b", share one variable.
std::string Settings::EnvironmentName(std::string_view key) {
    std::string name = "TILECAFE_";
    for (char c : key)
        name += std::isalnum(static_cast<unsigned char>(c))
                    ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                    : '_';
    return name;
}
