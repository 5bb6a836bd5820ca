#include "goals/GoalsAutomation.h"

#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "goals/Quest.h"
#include "goals/QuestSystem.h"

namespace {
std::string StringArg(const nlohmann::json& args, const char* key) {
    if (args.is_string()) return args.get<std::string>();
    if (args.is_array() && !args.empty() && args[0].is_string()) return args[0].get<std::string>();
    if (args.is_object() && args.contains(key) && args[key].is_string()) return args[key].get<std::string>();
    return "";
}
}  // namespace

void GoalsAutomation::Register() {
    // Starts a giver's quest as an accepted quest scene would.
    Automation::RegisterCall("QuestSystem.StartQuest", [](const nlohmann::json& args) -> CommandResult {
        QuestSystem* quests = QuestSystem::Instance;
        if (!quests) return CommandResult::Fail("no quest system");
        return CommandResult::Ok({{"result", quests->StartQuest(StringArg(args, "giver"))}});
    });
    // Pays the active, reached quest as the end of its giver's finishing dialog does.
    Automation::RegisterCall("QuestSystem.FinishQuest", [](const nlohmann::json&) -> CommandResult {
        QuestSystem* quests = QuestSystem::Instance;
        if (!quests) return CommandResult::Fail("no quest system");
        if (!quests->ActiveQuestReached()) return CommandResult::Fail("no reached quest is active");
        quests->FinishQuest();
        return CommandResult::Ok();
    });
    // Pays a giver's automatic reward ("<giver>_auto"), or, for a giver without one, shows the reward
    // popup of their quest without paying (for looking at the popup).
    Automation::RegisterCall("QuestSystem.ShowReward", [](const nlohmann::json& args) -> CommandResult {
        QuestSystem* quests = QuestSystem::Instance;
        if (!quests) return CommandResult::Fail("no quest system");
        Quest* quest = Quest::Find(StringArg(args, "giver"));
        if (!quest) return CommandResult::Fail("no such quest");
        quests->ShowRewardPopup(*quest, true);
        return CommandResult::Ok({{"result", QuestSystem::RewardText(*quest)}});
    });
}
