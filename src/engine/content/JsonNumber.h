#pragma once
#include <climits>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

// Whole numbers read from content and saved JSON. nlohmann's get<int> casts a float straight to int,
// which is undefined past the int range; these clamp instead and take the fallback for a non-number.
namespace JsonNumber {

inline int ToInt(const nlohmann::json& v, int fallback) {
    if (v.is_number_unsigned()) {
        const auto n = v.get<unsigned long long>();
        return n > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<int>(n);
    }
    if (v.is_number_integer()) {
        const long long n = v.get<long long>();
        return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isnan(d)) return fallback;
        return d >= static_cast<double>(INT_MAX)   ? INT_MAX
               : d <= static_cast<double>(INT_MIN) ? INT_MIN
                                                   : static_cast<int>(d);
    }
    return fallback;
}

// The whole number under `key`, or the fallback when it is missing or not a number.
inline int Int(const nlohmann::json& object, const char* key, int fallback) {
    if (!object.is_object()) return fallback;
    const auto it = object.find(key);
    return it == object.end() ? fallback : ToInt(*it, fallback);
}

// A list of whole numbers under `key`; entries that are not numbers are left out.
inline std::vector<int> IntList(const nlohmann::json& object, const char* key) {
    std::vector<int> out;
    if (!object.is_object()) return out;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array()) return out;
    for (const auto& v : *it)
        if (v.is_number()) out.push_back(ToInt(v, 0));
    return out;
}

}  // namespace JsonNumber
