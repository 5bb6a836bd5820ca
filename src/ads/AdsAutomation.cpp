/*
 * Lets an automation driver steer the ads: it can fix the connectivity answer, set the house ads'
 * stock and next outcome, change the cooldown and end the ad on screen. Commands that succeed
 * answer with the resulting state, so a driver needs no second query. Parts that depend on the
 * house-ad service find it by a cast and refuse when another service is in use.
 */
#include "ads/AdsAutomation.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "ads/AdManager.h"
#include "ads/HouseAdService.h"
#include "ads/Orbly.h"
#include "engine/automation/Automation.h"

namespace {
using nlohmann::json;

json ShowingName(Orbly::AdType type) {
    switch (type) {
        case Orbly::AdType::Interstitial: return "interstitial";
        case Orbly::AdType::RewardedVideo: return "rewarded";
        case Orbly::AdType::Banner: return "banner";
        default: return nullptr;
    }
}

json State() {
    MediationService& service = Orbly::Service();
    json answer{{"showing", ShowingName(service.Showing())}, {"service", service.Name()}};
    // Null means no answer is forced and the manager does its own check.
    answer["online"] = AdManager::connectivityAnswer ? json(*AdManager::connectivityAnswer) : json(nullptr);
    if (auto* house = dynamic_cast<HouseAdService*>(&service)) {
        answer["available"] = house->available();
        answer["loaded"] = {{"rewarded", house->IsLoaded(Orbly::AdType::RewardedVideo)},
                            {"interstitial", house->IsLoaded(Orbly::AdType::Interstitial)}};
    }
    if (AdManager* m = AdManager::Instance.get()) answer["waitTime"] = m->waitTime;
    return answer;
}

// An unknown word gives no value, which the caller turns into an error.
std::optional<HouseAdService::Next> NextFrom(const std::string& text) {
    if (text == "complete") return HouseAdService::Next::Complete;
    if (text == "close") return HouseAdService::Next::Close;
    if (text == "fail") return HouseAdService::Next::Fail;
    if (text == "play") return HouseAdService::Next::AsPlayed;
    return std::nullopt;
}

// Arguments are applied one after another, and those already applied stay when a later one is
// refused: `online` false with a bad `next` fails, yet the forced answer remains. With no
// arguments this only reads the state.
CommandResult Ads(const json& cmd) {
    auto* house = dynamic_cast<HouseAdService*>(&Orbly::Service());
    const bool wantsHouse = cmd.contains("available") || cmd.contains("next");
    // Settles for the rest of the function that `house` is set wherever "available" or "next" is
    // handled.
    if (wantsHouse && !house) return CommandResult::Fail("the ad service is not the house-ad service");
    if (auto it = cmd.find("online"); it != cmd.end()) {
        if (it->is_null()) AdManager::connectivityAnswer.reset();
        else if (it->is_boolean()) AdManager::connectivityAnswer = it->get<bool>();
        else return CommandResult::Fail("bad args: \"online\" must be a bool or null");
    }
    if (auto it = cmd.find("available"); it != cmd.end()) {
        if (!it->is_boolean()) return CommandResult::Fail("bad args: \"available\" must be a bool");
        house->SetAvailable(it->get<bool>());
    }
    if (auto it = cmd.find("next"); it != cmd.end()) {
        auto next = it->is_string() ? NextFrom(it->get<std::string>()) : std::nullopt;
        if (!next) return CommandResult::Fail("bad args: \"next\" must be complete, close, fail or play");
        house->SetNext(*next);
    }
    if (auto it = cmd.find("cooldown"); it != cmd.end()) {
        if (!it->is_number_integer()) return CommandResult::Fail("bad args: \"cooldown\" must be an int");
        if (!AdManager::Instance) return CommandResult::Fail("no ad manager in this run");
        // The clock counts on from here. A value of 0 lifts only the cooldown; the day, no-ads and
        // connectivity conditions still hold.
        AdManager::Instance->waitTime = it->get<int>();
    }
    return State();
}

CommandResult Finish(const json& cmd) {
    auto* house = dynamic_cast<HouseAdService*>(&Orbly::Service());
    if (!house) return CommandResult::Fail("the ad service is not the house-ad service");
    // A missing result becomes an empty string, which the test below refuses.
    const std::string result = cmd.value("result", "");
    if (result != "complete" && result != "close")
        return CommandResult::Fail("bad args: \"result\" must be complete or close");
    if (!house->Finish(result == "complete")) return CommandResult::Fail("no ad on screen");
    return State();
}
}  // namespace

void AdsAutomation::Register() {
    Automation::RegisterCommand("ads", &Ads);
    Automation::RegisterCommand("ads.finish", &Finish);
    Automation::RegisterCall("AdManager.ShowInterstitial", [](const json&) -> CommandResult {
        if (!AdManager::Instance) return CommandResult::Fail("no ad manager in this run");
        // The attempt runs on as a routine, so the true result says it was started, not that an ad
        // was shown.
        AdManager::Instance->ShowInterstitial();
        return CommandResult::Ok({{"result", true}});
    });
}
