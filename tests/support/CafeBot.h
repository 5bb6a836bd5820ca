#pragma once
#include <ctime>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameProcess.h"

// A quick player at the cafe counter, through the automation driver: where each meal is cooked, and
// how an order is made and served.
namespace CafeBot {
using nlohmann::json;

inline const char* const kToppings[] = {"Chocolate", "Honey",  "Strawberry", "Banana",
                                        "Tomato",    "Cheese", "Mushroom",   "Bacon"};

struct Kitchen {
    std::string station;
    std::vector<std::string> spaces;  // where the cooked meal lands
};

inline Kitchen KitchenFor(const std::string& mealType) {
    if (mealType == "Coffee") return {"Coffee Machine", {"CoffeeSpot#2", "CoffeeSpot#1", "CoffeeSpot"}};
    if (mealType == "Soda") return {"Soda Machine", {"SodaSpot"}};
    if (mealType == "Tea") return {"Tea Pot", {"TeaSpot"}};
    if (mealType == "ChocoWaffle") return {"Choco Waffle Iron", {"Board"}};
    if (mealType == "Ramen") return {"Ramen Pot", {"Board"}};
    return {"Waffle Iron", {"Board"}};
}

// Cooks one meal of an order at its station, adds the wanted toppings and offers it with a tap.
inline void CookAndServe(GameProcess& game, const json& order) {
    const Kitchen k = KitchenFor(order.value("mealType", std::string()));
    game.Tap(k.station);
    for (int i = 0; i < 40 && !game.Fields(k.station, "MergeGenerator").value("mealReady", false); ++i)
        game.Step(0.25f);
    game.Tap(k.station);
    game.Step(0.4f);
    for (const std::string& space : k.spaces) {
        if (!game.Active(space + "/Meal")) continue;
        const json wanted = order.value("mealIngredients", json::array());
        for (size_t g = 0; g < wanted.size() && g < std::size(kToppings); ++g)
            if (wanted[g].is_boolean() && wanted[g].get<bool>()) {
                game.Tap(kToppings[g]);
                game.Step(0.4f);
            }
        game.Tap(space + "/Meal");
        game.Step(0.4f);
        return;
    }
}

// Answers the dialog on screen with its first answer, or taps it on; closes the townsfolk album once
// its progress display has played (the day's accounts follow); false when neither is on screen.
inline bool TalkThrough(GameProcess& game) {
    json album = game.Send({{"cmd", "find"}, {"component", "ClientsPanel"}});
    if (album.value("ok", false) && !album["objects"].empty()) {
        const json f = album["objects"][0]["fields"];
        if (f.value("open", false) && !f.value("displaying", false)) {
            game.Tap("Overlay/ClientsPanel/Panel/Card/Controls/CloseButton");
            game.Step(1.2f);
            return true;
        }
    }
    json found = game.Send({{"cmd", "find"}, {"component", "DialogPlayer"}});
    if (!found.value("ok", false) || found["objects"].empty()) return false;
    const json player = found["objects"][0]["fields"];
    if (player.value("clientName", std::string()).empty()) return false;
    for (const auto& answer : player.value("answerButtons", json::array()))
        if (answer.is_string() && game.Active(answer.get<std::string>())) {
            game.Tap(answer.get<std::string>());
            game.Step(0.6f);
            return true;
        }
    if (player["switchButton"].is_string()) game.Tap(player["switchButton"].get<std::string>());
    game.Step(0.6f);
    return true;
}

// Marks today's daily reward as taken (the save's "loginDay" is today's date on the machine's
// clock), so that a bot's cafe opens on its morning screen rather than on the calendar.
inline void TodaysRewardTaken(GameProcess& game) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d 00:00:00", &local);
    game.Ok({{"cmd", "prefs.set"}, {"key", "loginDay"}, {"string", date}});
}
}  // namespace CafeBot
