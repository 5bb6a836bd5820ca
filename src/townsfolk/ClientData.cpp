/*
 * Converts the record list to JSON text and back; reading is all or nothing, so one bad record
 * rejects the whole document.
 */
#include "townsfolk/ClientData.h"

#include <nlohmann/json.hpp>

std::string ClientData::ToJsonText() const {
    // The ordered type keeps keys as inserted, where plain json would sort them by name.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Records& r : records) list.push_back(r);
    nlohmann::ordered_json doc;
    doc["records"] = std::move(list);
    return doc.dump();
}

bool ClientData::Parse(const std::string& text, ClientData& out) {
    // The last argument turns exceptions off: bad syntax gives a discarded value, tested next.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("records") || !doc["records"].is_array()) return false;
    ClientData parsed;
    try {
        for (const auto& entry : doc["records"]) parsed.records.push_back(entry.get<Records>());
    } catch (const std::exception&) {
        return false;
    }
    out = std::move(parsed);
    return true;
}
