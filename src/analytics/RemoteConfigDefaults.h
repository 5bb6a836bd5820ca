#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

// Default values of the remote settings, authored with the content ("Settings/RemoteConfigDefaults").
class RemoteConfigDefaults {
public:
    struct KeyValue {
        std::string Key;
        std::string Value;
    };
    std::vector<KeyValue> _pairs;

    // The pairs by key, in list order; a repeated key keeps its first value (and is logged).
    std::vector<std::pair<std::string, std::string>> GetDefaults() const;

    // The shipped asset, or an empty one when it is missing or malformed (logged).
    static const RemoteConfigDefaults& Shipped();
};

void from_json(const nlohmann::json& j, RemoteConfigDefaults& asset);
