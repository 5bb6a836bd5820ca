/*
 * Exposes cheat additions, a live experience gain and the progress reset as named calls of the
 * automation driver. The additions share one adapter, which checks the argument, runs the given
 * function and answers with the saved number.
 */
#include "shell/ShellAutomation.h"

#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "engine/platform/PrefStore.h"
#include "shell/CheatPanel.h"
#include "shell/PlayerLevel.h"
#include "shell/PrefKeys.h"
#include "shell/UpdateHandler.h"

namespace {
using Add = void (*)(int);

// Accepts 5, [5] or {"amount": 5}; in an array only the first element counts. The key pointer is
// kept in the handler, so its text must outlive the registration.
Automation::Handler Adder(Add add, const char* key) {
    return [add, key](const nlohmann::json& args) -> CommandResult {
        const nlohmann::json* value = &args;
        if (args.is_array() && !args.empty()) value = &args[0];
        if (args.is_object() && args.contains("amount")) value = &args["amount"];
        if (!value->is_number_integer()) return CommandResult::Fail("expected an int");
        add(value->get<int>());
        // `call` puts the value under "result" itself.
        return nlohmann::json(PrefStore::GetInt(key, 0));
    };
}
}  // namespace

void ShellAutomation::Register() {
    Automation::RegisterCall("CheatPanel.AddCoins", Adder(&CheatPanel::AddCoins, PrefKeys::Coins));
    Automation::RegisterCall("CheatPanel.AddGems", Adder(&CheatPanel::AddGems, PrefKeys::Gems));
    Automation::RegisterCall("CheatPanel.AddExp", Adder(&CheatPanel::AddExp, PrefKeys::Exp));
    // Experience for the live level bar, as a paying client gives it: a level-up in the middle of a day.
    Automation::RegisterCall("PlayerLevel.ChangeExp",
                             Adder(
                                 +[](int n) { PlayerLevel::OnExpChanged.Invoke(n); }, PrefKeys::Exp));
    Automation::RegisterCall("UpdateHandler.Clear", [](const nlohmann::json&) -> CommandResult {
        // With no live handler the saved preferences are erased directly.
        if (UpdateHandler::Instance) UpdateHandler::Instance->Clear();
        else PrefStore::DeleteAll();
        return nlohmann::json(true);
    });
}
