/*
 * Reads the default remote settings from a content asset and hands them out as string pairs.
 * from_json fills the raw list, GetDefaults removes repeated keys, and Shipped gives access to the
 * loaded asset.
 */
#include "analytics/RemoteConfigDefaults.h"

#include <nlohmann/json.hpp>
#include <set>

#include "engine/content/Content.h"
#include "engine/core/Log.h"

void from_json(const nlohmann::json& j, RemoteConfigDefaults& asset) {
    asset._pairs.clear();
    // A missing "_pairs", "Key" or "Value" makes at() throw, which ends the parse.
    for (const auto& pair : j.at("_pairs")) {
        RemoteConfigDefaults::KeyValue kv;
        kv.Key = pair.at("Key").get<std::string>();
        const auto& value = pair.at("Value");
        // Values that are not strings are kept as JSON text, so 30 becomes "30" and true becomes
        // "true".
        kv.Value = value.is_string() ? value.get<std::string>() : value.dump();
        asset._pairs.push_back(std::move(kv));
    }
}

std::vector<std::pair<std::string, std::string>> RemoteConfigDefaults::GetDefaults() const {
    std::vector<std::pair<std::string, std::string>> out;
    std::set<std::string> seen;
    for (const auto& kv : _pairs) {
        if (!seen.insert(kv.Key).second) {
            Log::WarningOnce("remote settings: default \"" + kv.Key + "\" is listed twice; the first one counts");
            continue;
        }
        out.emplace_back(kv.Key, kv.Value);
    }
    return out;
}

const RemoteConfigDefaults& RemoteConfigDefaults::Shipped() {
    // Static, so the returned reference stays valid after the call.
    static RemoteConfigDefaults empty;
    if (auto* asset = Content::Load<RemoteConfigDefaults>("Settings/RemoteConfigDefaults")) return *asset;
    Log::WarningOnce("remote settings: no defaults asset; every remote setting is unset");
    return empty;
}
