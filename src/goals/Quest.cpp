/*
 * Loads quests from JSON, restores their saved state and counts their progress. The ChangeProgress
 * overloads turn an event's argument into a number of steps, and Step alone adds them, saves the
 * result and raises the events. Progress and both flags live under keys built from questName plus
 * a suffix, so two quests with the same name would share their saved state. Initialize has to run
 * before counting starts, because it replaces the progress held in memory.
 */
#include "goals/Quest.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/content/JsonNumber.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Sprites.h"
#include "shop/MarketItem.h"

namespace {
// Indexed by the enum's value, so the order must match QuestType. The two tables below follow
// their own enums in the same way.
const char* const kTypeNames[] = {"None",           "CoinsGain",
                                  "MealsSold",      "MealsWrongMade",
                                  "OrdersComplete", "BoostersUsed",
                                  "ItemPurchased",  "MahjongCombo",
                                  "HappyClients",   "SpecificIngredientSold"};
const char* const kRewardNames[] = {
    "Coins",           "Gems",       "ItemGift", "ItemUnlock", "ItemUnlockAndGift", "BoosterGift", "IngredientCostUp",
    "AffectionGainUp", "MealCostUp", "TipsUp",   "MoodUp"};
const char* const kInitNames[] = {"None", "ItemUnlock", "ItemGroupUnlock"};

// Accepts either the enum's number or its exact name: for a quest type, 2 and "MealsSold" both
// give MealsSold. A number outside the table, an unknown name or another JSON type gives the
// fallback.
template <class E, size_t N>
E EnumOf(const nlohmann::json& j, const char* const (&names)[N], E fallback) {
    if (j.is_number_integer()) {
        const int v = JsonNumber::ToInt(j, -1);
        return v >= 0 && v < static_cast<int>(N) ? static_cast<E>(v) : fallback;
    }
    if (j.is_string())
        for (size_t v = 0; v < N; ++v)
            if (j.get<std::string>() == names[v]) return static_cast<E>(v);
    return fallback;
}

const Sprite* SpriteOf(const nlohmann::json& j, const std::string& field) {
    auto it = j.find(field);
    if (it == j.end() || !it->is_string()) return nullptr;
    const std::string name = it->get<std::string>();
    if (Sprites::Has(name)) return Sprites::Get(name);
    Log::Warning("quest: no sprite \"" + name + "\" for " + field);
    return nullptr;
}

// "a_b" gives "a" and "b". Empty text gives no parts and a trailing separator adds none, but
// "a__b" does yield an empty part in the middle.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// Whole numbers only; anything else reads as none.
bool ReadInt(const std::string& text, int& out) {
    try {
        size_t used = 0;
        int v = std::stoi(text, &used);
        // stoi stops at the first character that is not part of the number, so "12x" would pass as
        // 12; comparing the used length with the size rejects it.
        if (used != text.size()) return false;
        out = v;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void UnhideItem(const std::string& name) {
    if (MarketItem* item = MarketItem::Find(name)) item->Unhide();
}
}  // namespace

const char* ToString(QuestType type) {
    const int v = static_cast<int>(type);
    return v >= 0 && v < static_cast<int>(std::size(kTypeNames)) ? kTypeNames[v] : "None";
}

const char* ToString(QuestRewardType type) {
    const int v = static_cast<int>(type);
    return v >= 0 && v < static_cast<int>(std::size(kRewardNames)) ? kRewardNames[v] : "";
}

const char* ToString(QuestInitAction action) {
    const int v = static_cast<int>(action);
    return v >= 0 && v < static_cast<int>(std::size(kInitNames)) ? kInitNames[v] : "None";
}

// A missing name, giver or description keeps its default, while a missing image becomes null. The
// reached and claimed flags are not read here; they come from the save in Initialize, which also
// overwrites progress.
void from_json(const nlohmann::json& j, Quest& q) {
    q.questName = j.value("questName", q.questName);
    q.questGiver = j.value("questGiver", q.questGiver);
    q.image = SpriteOf(j, "image");
    q.imageReward = SpriteOf(j, "imageReward");
    q.questDescription = j.value("questDescription", q.questDescription);
    q.goal = JsonNumber::Int(j, "goal", 0);
    q.progress = JsonNumber::Int(j, "progress", 0);
    if (j.contains("questInitAction"))
        q.questInitAction = EnumOf(j["questInitAction"], kInitNames, QuestInitAction::None);
    q.initParam = j.value("initParam", "");
    if (j.contains("questType")) q.questType = EnumOf(j["questType"], kTypeNames, QuestType::None);
    q.targetStringParam = j.value("targetStringParam", "");
    if (j.contains("questRewardType"))
        q.questRewardType = EnumOf(j["questRewardType"], kRewardNames, QuestRewardType::Coins);
    q.rewardStringParam = j.value("rewardStringParam", "");
    q.unlockTargetOnReject = j.value("unlockTargetOnReject", false);
}

Quest* Quest::Find(const std::string& name) {
    const std::vector<std::string> shipped = Content::List("Quests");
    // The binary search relies on the content list being sorted.
    if (!std::binary_search(shipped.begin(), shipped.end(), name)) {
        Log::Warning("quest: no quest \"" + name + "\" in the catalogue");
        return nullptr;
    }
    return Content::Load<Quest>("Quests/", name);
}

void Quest::Initialize() {
    // A saved value outside the goal's range is pulled back and written again: 15 saved against a
    // goal of 10 becomes 10. A negative goal is treated as 0 for the range.
    progress = std::clamp(PrefStore::GetInt(questName + progressS, 0), 0, std::max(goal, 0));
    PrefStore::SetInt(questName + progressS, progress);
    isReached = PrefStore::GetInt(questName + reachedS, 0) == 1;
    isClaimed = PrefStore::GetInt(questName + claimedS, 0) == 1;
    RunInitAction();
    // Handlers must be connected before Initialize is called, or they miss this call for a quest
    // that was reached in an earlier run.
    if (isReached) OnComplete.Invoke();
}

void Quest::RunInitAction() {
    switch (questInitAction) {
        case QuestInitAction::ItemUnlock: UnhideItem(initParam); break;
        case QuestInitAction::ItemGroupUnlock:
            // "a_b" unhides both items; a name that matches no item is skipped.
            for (const std::string& name : Split(initParam, '_')) UnhideItem(name);
            break;
        case QuestInitAction::None: break;
    }
}

void Quest::ChangeProgress() { Step(1); }

void Quest::ChangeProgress(int value) {
    // The value is the combo's face value, not an amount. With a target of "5" a combo of 5 adds
    // one step and a combo of 4 adds none; a target that is no whole number never matches.
    if (questType == QuestType::MahjongCombo) {
        int target = 0;
        if (ReadInt(targetStringParam, target) && value == target) Step(1);
        return;
    }
    // The value is the tip, whose size does not matter: a tip of 20 still counts as one client.
    if (questType == QuestType::HappyClients) {
        Step(1);
        return;
    }
    Step(value);
}

void Quest::ChangeProgress(MarketItem* item) {
    if (questType != QuestType::ItemPurchased || !item) return;
    // The target can list several items, as in "a_b", and buying either one counts. A name listed
    // twice counts twice, and no match gives 0, which Step ignores.
    int matches = 0;
    for (const std::string& name : Split(targetStringParam, '_'))
        if (name == item->itemName) ++matches;
    Step(matches);
}

void Quest::Step(int added) {
    // Progress only goes up: spending coins arrives as a negative change and is dropped without
    // saving or raising an event.
    if (added <= 0) return;
    // Widened so a huge coin gain cannot overflow past the goal.
    const long long next = static_cast<long long>(progress) + added;
    progress = static_cast<int>(std::clamp<long long>(next, 0, std::max(goal, 0)));
    PrefStore::SetInt(questName + progressS, progress);
    // With progress 8, a goal of 10 and 5 added, progress stops at 10 and the quest is reached.
    // The isReached test keeps later steps from completing it again.
    if (progress >= goal && !isReached) {
        isReached = true;
        PrefStore::SetInt(questName + reachedS, 1);
        OnComplete.Invoke();
    }
    // Raised after the reached flag is set, so a card refreshed by it can already show the
    // completion tick. It also fires when progress was at the goal before the step.
    OnProgressChanged.Invoke();
}

void Quest::Claim() {
    isClaimed = true;
    PrefStore::SetInt(questName + claimedS, 1);
}
