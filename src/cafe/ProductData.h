#pragma once
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

// The price list: base price of each meal (by meal id) and of each ordinary ingredient.
struct ProductData {
    static constexpr int maxPrice = 1000000;
    std::vector<int> meals;
    std::vector<int> ingredients;
};

// Keys in the order the price file keeps them.
inline void to_json(nlohmann::ordered_json& j, const ProductData& p) {
    j = nlohmann::ordered_json{{"meals", p.meals}, {"ingredients", p.ingredients}};
}
// A price read from the file must be a whole number from 0 to maxPrice; anything else throws, and the
// file is then treated as damaged.
inline std::vector<int> PricesFrom(const nlohmann::json& list) {
    if (!list.is_array()) throw std::invalid_argument("prices are not a list");
    std::vector<int> out;
    for (const auto& v : list) {
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > ProductData::maxPrice)
            throw std::out_of_range("a price is not a whole number in range");
        out.push_back(static_cast<int>(v.get<long long>()));
    }
    return out;
}
inline void from_json(const nlohmann::json& j, ProductData& p) {
    p.meals = PricesFrom(j.at("meals"));
    p.ingredients = PricesFrom(j.at("ingredients"));
}
