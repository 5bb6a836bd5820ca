#pragma once
#include <vector>

#include <nlohmann/json.hpp>

// The price list: base price of each meal (by meal id) and of each ordinary ingredient.
struct ProductData {
    std::vector<int> meals;
    std::vector<int> ingredients;
};

// Keys in the order the price file keeps them.
inline void to_json(nlohmann::ordered_json& j, const ProductData& p) {
    j = nlohmann::ordered_json{{"meals", p.meals}, {"ingredients", p.ingredients}};
}
inline void from_json(const nlohmann::json& j, ProductData& p) {
    p.meals = j.at("meals").get<std::vector<int>>();
    p.ingredients = j.at("ingredients").get<std::vector<int>>();
}
