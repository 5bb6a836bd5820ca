/*
 * Registers the `store` command, which can change the sandbox store's preset and then reports the
 * store's state as JSON. The names confirm, cancel and fail stand for the three purchase results
 * in both directions, through ResultFrom and NameOf.
 */
#include "shop/ShopAutomation.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/automation/Automation.h"
#include "shop/SandboxStore.h"
#include "shop/StoreConfirmSheet.h"

namespace {
using nlohmann::json;

json NameOf(const std::optional<Store::Result>& result) {
    if (!result) return nullptr;
    switch (*result) {
        case Store::Result::Success: return "confirm";
        case Store::Result::Cancel: return "cancel";
        case Store::Result::Failure: break;
    }
    return "fail";
}

std::optional<Store::Result> ResultFrom(const std::string& text) {
    if (text == "confirm") return Store::Result::Success;
    if (text == "cancel") return Store::Result::Cancel;
    if (text == "fail") return Store::Result::Failure;
    return std::nullopt;
}

CommandResult StoreCommand(const json& cmd) {
    auto* store = dynamic_cast<SandboxStore*>(Store::Current());
    if (!store) return CommandResult::Fail("the store is not the sandbox store");
    // Without "next" the command only reports. With it, null clears the preset, a known name sets
    // it, and anything else fails before the preset is touched.
    if (auto it = cmd.find("next"); it != cmd.end()) {
        if (it->is_null()) store->next.reset();
        else if (auto next = it->is_string() ? ResultFrom(it->get<std::string>()) : std::nullopt) store->next = next;
        else return CommandResult::Fail("bad args: \"next\" must be confirm, cancel, fail or null");
    }
    // Built after the preset was applied, so the answer shows the new value.
    json answer{{"next", NameOf(store->next)}, {"sandbox", true}};
    const StoreConfirmSheet* sheet = StoreConfirmSheet::Showing();
    // Null here means that no confirm sheet is showing.
    answer["sheet"] = sheet ? json{{"productId", sheet->productId}} : json(nullptr);
    json pending = json::array();
    for (const auto& [transaction, product] : store->Unfinished())
        pending.push_back({{"transaction", transaction}, {"productId", product}});
    answer["unfinished"] = pending;
    return answer;
}
}  // namespace

void ShopAutomation::Register() { Automation::RegisterCommand("store", &StoreCommand); }
