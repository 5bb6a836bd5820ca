/*
 * Keeps at most one quest active, feeds it from the matching game event and pays its reward.
 * StartQuest and LoadSaved both set activeQuest and then call InitQuest, which listens for
 * completion, restores saved progress and connects the counting event. Reaching the goal runs
 * CompleteQuest, which makes the giver talkable and waits; the end of the finish dialog runs
 * FinishQuest, which claims, pays and clears the quest. ApplyReward does the paying and ShowPopup
 * the announcing. The system can outlive a scene, so the card in holder may be absent.
 */
#include "goals/QuestSystem.h"

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "cafe/Client.h"
#include "cafe/MealCostManeger.h"
#include "cafe/MealManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PrefStore.h"
#include "engine/tween/Animation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "goals/Quest.h"
#include "goals/QuestHolder.h"
#include "shell/AudioManager.h"
#include "shell/PrefKeys.h"
#include "shell/Wallet.h"
#include "shop/CookwareManager.h"
#include "shop/MarketItem.h"
#include "shop/MarketManager.h"
#include "tilematch/BoosterController.h"
#include "tilematch/DeckContainer.h"
#include "townsfolk/ClientsAffection.h"
#include "townsfolk/DialogPlayer.h"

namespace {
using MIT = MarketItemType;

// "name_n": the text before the last separator and the whole number after it.
bool SplitNameAmount(const std::string& param, std::string& name, int& amount) {
    // Searching from the end lets the name itself hold separators: "iced_tea_5" gives "iced_tea"
    // and 5. No separator, nothing after it or trailing text such as "tea_5x" fails. The outputs
    // may have been changed even then, so use them only on true.
    const size_t cut = param.rfind('_');
    if (cut == std::string::npos) return false;
    name = param.substr(0, cut);
    try {
        size_t used = 0;
        amount = std::stoi(param.substr(cut + 1), &used);
        return used == param.size() - cut - 1;
    } catch (const std::exception&) {
        return false;
    }
}

// The whole text must be a number: "50" reads as 50, while "50x" and empty text fail. The amount
// may have been written even on false.
bool ReadAmount(const std::string& param, int& amount) {
    try {
        size_t used = 0;
        amount = std::stoi(param, &used);
        return used == param.size();
    } catch (const std::exception&) {
        return false;
    }
}

// Type 0 means coins and any other value means gems.
void AddCurrency(int type, int amount) {
    if (Wallet* wallet = Wallet::Instance) {
        if (type == 0) wallet->ChangeCoin(amount, true);
        else wallet->ChangeGems(amount, true);
        return;
    }
    // Outside a scene with a wallet the balance is the saved one.
    const char* key = type == 0 ? PrefKeys::Coins : PrefKeys::Gems;
    PrefStore::SetInt(key, PrefStore::GetInt(key, 0) + amount);
    // Listeners get the change, not the new balance, since a coin quest adds this number to its
    // progress.
    if (type == 0) Wallet::OnCoinsChanged.Invoke(amount);
    else Wallet::OnGemsChanged.Invoke(amount);
}

// Marks the item as owned and puts it to use in its slot with its bonus. The slot is registered
// under assetName but the purchase under itemName, so the two are not interchangeable.
void GiftItem(MarketItem& item) {
    item.isPurchased = true;
    if (AudioManager* audio = AudioManager::audioManager.get()) audio->PlayEffect("Buy");
    const std::string slot = MIT::ToString(item.subType);
    CookwareManager::RegisterUsedObjectsBonus(MIT::ToString(item.bonusType), item.bonusMultiplier, slot);
    CookwareManager::RegisterUsedObjects(slot, item.assetName);
    CookwareManager::RegisterPurchase(item.itemName);
    PrefStore::SetInt(PrefKeys::PurchaseToday, 1);
}

void AddKey(const char* key, int amount) { PrefStore::SetInt(key, PrefStore::GetInt(key, 0) + amount); }
}  // namespace

// Returns the running system or creates one on a new object, so callers need not care which scene
// came first.
QuestSystem* QuestSystem::Ensure() {
    if (Instance) return Instance.get();
    return GameObject::Create("QuestSystem")->AddComponent<QuestSystem>();
}

void QuestSystem::Awake() {
    // A second system removes itself before it registers anything. Start and OnDestroy repeat the
    // test, so the duplicate neither loads the save nor clears Instance for the one that stays.
    if (Instance && Instance.get() != this) {
        GameObject::Destroy(&gameObject);
        return;
    }
    Instance = this;
    // Only an object without a parent is kept across scene loads here; under a parent, its
    // lifetime follows that parent.
    if (!transform.parent()) SceneManager::DontDestroyOnLoad(&gameObject);
    QuestView::Register(*this, *this);
}

void QuestSystem::Start() {
    if (Instance.get() != this) return;
    if (rewardPopup) rewardPopup->SetActive(false);
    if (popupAnimation) popupLength = popupAnimation->GetLength(popupClip);
    // A run that restarts straight into a tile-match level counts there too.
    LoadSaved();
}

void QuestSystem::OnDestroy() {
    if (Instance.get() != this) return;
    // The counting events are static and the quest asset outlives this component, so without this
    // the quest would go on counting with no system to complete it.
    if (activeQuest) Unsubscribe(*activeQuest);
    QuestView::Unregister(*this);
    Instance = nullptr;
}

bool QuestSystem::StartQuest(const std::string& questGiver) {
    Quest* quest = Quest::Find(questGiver);
    if (!quest) return false;
    // The previous quest stops counting before the new one takes its place. Starting the quest
    // that is already active skips this.
    if (activeQuest && activeQuest != quest) Unsubscribe(*activeQuest);
    // Has to be set before InitQuest: a quest reached earlier raises OnComplete inside that call,
    // and CompleteQuest returns at once while activeQuest is null.
    activeQuest = quest;
    PrefStore::SetString(PrefKeys::ActiveQuest, questGiver);
    InitQuest(*quest);
    SetQuestInHolder(holder.get());
    AnalyticsManager::SendQuestState(quest->questName, ToString(quest->questType), "start", "");
    return true;
}

void QuestSystem::RejectQuest(const std::string& questGiver) {
    Quest* quest = Quest::Find(questGiver);
    // Rejecting has an effect only for quests that unlock their target anyway; for others not even
    // the analytics event is sent. The active quest is left alone.
    if (!quest || !quest->unlockTargetOnReject) return;
    AnalyticsManager::SendQuestState(quest->questName, ToString(quest->questType), "reject", "");
    InitQuestAction(*quest);
}

// The order matters. The completion handler must be in place before Initialize, which may raise
// OnComplete at once, and the saved progress must be loaded before Subscribe lets events add to
// it.
void QuestSystem::InitQuest(Quest& quest) {
    onQuestComplete_ = quest.OnComplete.Add(this, &QuestSystem::CompleteQuest);
    quest.Initialize();
    Subscribe(quest);
}

void QuestSystem::InitQuestAction(Quest& quest) { quest.RunInitAction(); }

// Connects the quest to the one event its type counts. counting_ names the quest that holds the
// connection, so subscribing it again changes nothing and an event is not counted twice.
void QuestSystem::Subscribe(Quest& quest) {
    if (counting_ == &quest) return;
    if (counting_) Unsubscribe(*counting_);
    counting_ = &quest;
    switch (quest.questType) {
        case QuestType::CoinsGain: counted_ = Wallet::OnCoinsChanged.Add(&quest, &Quest::CountCoins); break;
        case QuestType::MealsSold: counted_ = MealManager::OnMealServed.Add(&quest, &Quest::ChangeProgress); break;
        case QuestType::MealsWrongMade:
            counted_ = MealManager::OnMealTrashed.Add(&quest, &Quest::ChangeProgress);
            break;
        case QuestType::OrdersComplete:
            counted_ = Client::ServedClientLeaved.Add(&quest, &Quest::ChangeProgress);
            break;
        case QuestType::BoostersUsed:
            // The target picks the booster. Anything other than "Shuffle" or "Eraser", including
            // empty text, counts boomerangs.
            if (quest.targetStringParam == "Shuffle")
                counted_ = BoosterController::OnShuffle.Add(&quest, &Quest::ChangeProgress);
            else if (quest.targetStringParam == "Eraser")
                counted_ = BoosterController::OnEraser.Add(&quest, &Quest::ChangeProgress);
            else counted_ = BoosterController::OnBoomerang.Add(&quest, &Quest::ChangeProgress);
            break;
        case QuestType::ItemPurchased: counted_ = MarketManager::OnPurchase.Add(&quest, &Quest::CountPurchase); break;
        case QuestType::MahjongCombo: counted_ = DeckContainer::OnCombo.Add(&quest, &Quest::CountCombo); break;
        case QuestType::HappyClients: counted_ = Client::NewTips.Add(&quest, &Quest::CountTip); break;
        case QuestType::SpecificIngredientSold:
            counted_ = Client::OnSpecificIngredient.Add(&quest, &Quest::ChangeProgress);
            break;
        // Nothing was connected, so counting_ is cleared again to keep it in step with counted_.
        case QuestType::None: counting_ = nullptr; break;
    }
}

void QuestSystem::Unsubscribe(Quest& quest) {
    // A quest that is not the one being counted is ignored, so a call for another quest cannot cut
    // the current connection.
    if (counting_ != &quest) return;
    counting_ = nullptr;
    counted_.Disconnect();
}

// Runs when the goal is reached, and again after a restart for a quest that was reached but not
// finished. No reward is paid yet; that waits for the finish dialog to end.
void QuestSystem::CompleteQuest() {
    if (!activeQuest) return;
    if (ClientsAffection* records = ClientsAffection::Instance) {
        records->SetClientTalkable(activeQuest->questGiver);
        records->SaveData();
    }
    onFinishDialogEnd_ = DialogPlayer::OnQuestFinishDialogEnd.Once(this, &QuestSystem::FinishQuest);
    if (QuestHolder* card = holder.get()) card->SetQuest(*activeQuest);
    // The last argument joins reward type and parameter, for example "Coins:100".
    AnalyticsManager::SendQuestState(activeQuest->questName, ToString(activeQuest->questType), "complete",
                                     std::string(ToString(activeQuest->questRewardType)) + ":" +
                                         activeQuest->rewardStringParam);
}

void QuestSystem::FinishQuest() {
    // A local copy of the pointer, because activeQuest is cleared below while the giver's name is
    // still needed.
    Quest* quest = activeQuest;
    if (!quest) return;
    AnalyticsManager::SendQuestState(quest->questName, ToString(quest->questType), "finish", "");
    // The claim, its reward and the closed quest reach the save together.
    PrefStore::Batch batch;
    quest->Claim();
    // Passing true stops the counting before the reward is paid, so coins given here do not feed a
    // coin quest's own progress.
    GiveReward(*quest, true);
    onQuestComplete_.Disconnect();
    activeQuest = nullptr;
    // Without this, LoadSaved would bring the finished quest back on the next run.
    PrefStore::DeleteKey(PrefKeys::ActiveQuest);
    if (ClientsAffection* records = ClientsAffection::Instance) records->FinishClientQuest(quest->questGiver);
    onFinishDialogEnd_.Disconnect();
    if (QuestHolder* card = holder.get()) card->Hide();
}

std::string QuestSystem::GetQuestDescription(const std::string& questGiver) {
    Quest* quest = Quest::Find(questGiver);
    return quest ? quest->questDescription : std::string();
}

void QuestSystem::LoadSaved() {
    // An active quest wins over the save, which makes this cheap to call again from Start and from
    // SetQuestInHolder.
    if (activeQuest) return;
    const std::string saved = PrefStore::GetString(PrefKeys::ActiveQuest, "");
    if (saved.empty()) return;
    Quest* quest = Quest::Find(saved);
    if (!quest) {
        // A tampered or outdated save: the quest is dropped rather than followed.
        Log::Warning("quest: the saved active quest \"" + saved + "\" is not shipped; dropped");
        PrefStore::DeleteKey(PrefKeys::ActiveQuest);
        return;
    }
    activeQuest = quest;
    // A reached quest completes through its OnComplete during Initialize, once.
    InitQuest(*quest);
}

void QuestSystem::SetQuestInHolder(QuestHolder* card) {
    // The card may start before this component's own Start has run, so the save is loaded here
    // too.
    LoadSaved();
    if (activeQuest && card) card->SetQuest(*activeQuest);
}

// Only builds the sentence and pays nothing. "100" for coins gives "100 coins gained!" and
// "Eraser_2" for a booster gives "2 Erasers gained!". A parameter that cannot be read gives empty
// text.
std::string QuestSystem::RewardText(const Quest& quest) {
    const std::string& p = quest.rewardStringParam;
    std::string name;
    int n = 0;
    auto itemName = [](const std::string& asset) {
        const MarketItem* item = MarketItem::Find(asset);
        // An unknown item is shown by the name in the parameter rather than left blank.
        return item ? item->itemName : asset;
    };
    switch (quest.questRewardType) {
        case QuestRewardType::Coins: return ReadAmount(p, n) ? std::to_string(n) + " coins gained!" : "";
        case QuestRewardType::Gems: return ReadAmount(p, n) ? std::to_string(n) + " gems gained!" : "";
        case QuestRewardType::ItemGift:
        case QuestRewardType::ItemUnlockAndGift: return itemName(p) + " gained!";
        case QuestRewardType::ItemUnlock: return itemName(p) + " unlocked!";
        case QuestRewardType::BoosterGift:
            return SplitNameAmount(p, name, n) ? std::to_string(n) + " " + name + "s gained!" : "";
        case QuestRewardType::IngredientCostUp:
        case QuestRewardType::MealCostUp:
            return SplitNameAmount(p, name, n) ? itemName(name) + " cost increased by " + std::to_string(n) + "!" : "";
        case QuestRewardType::AffectionGainUp:
            return ReadAmount(p, n) ? "Affection gaining increased by " + std::to_string(n) + "!" : "";
        case QuestRewardType::TipsUp: return ReadAmount(p, n) ? "Tips increased by " + std::to_string(n) + "!" : "";
        case QuestRewardType::MoodUp:
            return ReadAmount(p, n) ? "Clients wait time increased by " + std::to_string(n) + "!" : "";
    }
    return "";
}

std::string QuestSystem::ApplyReward(const Quest& quest) {
    const std::string& p = quest.rewardStringParam;
    std::string name;
    int n = 0;
    bool applied = true;
    switch (quest.questRewardType) {
        // The comma expression pays and then yields true. It is reached only if the amount was
        // read, so a bad parameter pays nothing and leaves applied false. The other plain amounts
        // below use the same form.
        case QuestRewardType::Coins: applied = ReadAmount(p, n) && (AddCurrency(0, n), true); break;
        case QuestRewardType::Gems: applied = ReadAmount(p, n) && (AddCurrency(1, n), true); break;
        case QuestRewardType::ItemGift:
        case QuestRewardType::ItemUnlock:
        case QuestRewardType::ItemUnlockAndGift: {
            MarketItem* item = MarketItem::Find(p);
            applied = item != nullptr;
            if (!item) break;
            // The three item rewards share two steps: ItemGift only gives, ItemUnlock only
            // unhides, and ItemUnlockAndGift does both.
            if (quest.questRewardType != QuestRewardType::ItemGift) item->Unhide();
            if (quest.questRewardType != QuestRewardType::ItemUnlock) GiftItem(*item);
            break;
        }
        case QuestRewardType::BoosterGift: {
            // Only the booster stocks may be raised: a content typo must not write an arbitrary key.
            applied = SplitNameAmount(p, name, n) &&
                      (name == PrefKeys::Boomerang || name == PrefKeys::Shuffle || name == PrefKeys::Eraser);
            if (applied) AddKey(name.c_str(), n);
            break;
        }
        case QuestRewardType::IngredientCostUp:
        case QuestRewardType::MealCostUp: {
            // The parameter names an item and an amount, so "tea_5" raises the price of tea by 5.
            // Both the item and the price manager must exist, or the reward counts as unpaid.
            MarketItem* item = SplitNameAmount(p, name, n) ? MarketItem::Find(name) : nullptr;
            MealCostManeger* prices = MealCostManeger::Instance;
            applied = item && prices;
            if (!applied) break;
            if (quest.questRewardType == QuestRewardType::MealCostUp) prices->UpgradeMealCost(item->listId, n);
            else prices->UpgradeIngredientCost(item->listId, n);
            break;
        }
        case QuestRewardType::AffectionGainUp:
            applied = ReadAmount(p, n) && (AddKey(PrefKeys::AffectionGainBonus, n), true);
            break;
        case QuestRewardType::TipsUp: applied = ReadAmount(p, n) && (AddKey(PrefKeys::TipsBonus, n), true); break;
        case QuestRewardType::MoodUp: applied = ReadAmount(p, n) && (AddKey(PrefKeys::ClientMoodBonus, n), true); break;
    }
    if (!applied) {
        Log::Warning("quest \"" + quest.questName + "\": reward " + ToString(quest.questRewardType) + " \"" + p +
                     "\" cannot be paid");
        return "";
    }
    return RewardText(quest);
}

// unsub does two jobs: it stops the quest's counting before payment, and it later decides whether
// the popup shows the completed caption.
void QuestSystem::GiveReward(Quest& quest, bool unsub) {
    if (unsub) Unsubscribe(quest);
    std::string text;
    {
        // The inner scope ends the batch before the popup starts, so the saved changes are grouped
        // without waiting for the animation.
        PrefStore::Batch batch;
        text = ApplyReward(quest);
    }
    StartRoutine(ShowPopup(unsub, quest.imageReward ? quest.imageReward : quest.image, std::move(text)));
}

// Shows the same popup as GiveReward but pays nothing, so it suits a reward that is handled
// elsewhere.
void QuestSystem::ShowRewardPopup(const Quest& quest, bool completed) {
    StartRoutine(ShowPopup(completed, quest.imageReward ? quest.imageReward : quest.image, RewardText(quest)));
}

void QuestSystem::GiveAutoReward(const std::string& questGiver) {
    // The automatic reward is a catalogue entry of its own: giver "Ann" looks up "Ann_auto".
    // Passing false leaves the active quest counting and hides the completed caption.
    if (Quest* quest = Quest::Find(questGiver + "_auto")) GiveReward(*quest, false);
}

// The text is taken by value because the routine goes on after its caller has returned, when a
// reference to the caller's string could be dangling.
Routine QuestSystem::ShowPopup(bool completed, const Sprite* picture, std::string text) {
    if (!rewardPopup) co_return;
    if (popupImage) {
        popupImage->sprite = picture;
        // Without a picture the image object is switched off rather than left showing the previous
        // reward.
        popupImage->gameObject.SetActive(picture != nullptr);
    }
    if (popupText) popupText->text = text;
    if (popupCompleteCaption) popupCompleteCaption->SetActive(completed);
    rewardPopup->SetActive(true);
    if (popupAnimation) popupAnimation->Play(popupClip);
    // Waits for the clip's length plus a tenth of a second, so the popup is not cut off. The
    // pointer is tested again afterwards, since the popup may be gone by then.
    co_await Wait::Realtime(popupLength + 0.1f);
    if (rewardPopup) rewardPopup->SetActive(false);
}

std::string QuestSystem::ActiveQuestGiver() const { return activeQuest ? activeQuest->questGiver : std::string(); }
bool QuestSystem::ActiveQuestReached() const { return activeQuest && activeQuest->isReached; }
// Gives the ingredient number that the active quest counts, or -1 if there is none. "7" gives 7,
// while "7a", "-3", empty text or a quest of another type gives -1.
int QuestSystem::ActiveQuestIngredient() const {
    if (!activeQuest || activeQuest->questType != QuestType::SpecificIngredientSold) return -1;
    try {
        size_t used = 0;
        int v = std::stoi(activeQuest->targetStringParam, &used);
        return used == activeQuest->targetStringParam.size() && v >= 0 ? v : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

void QuestSystem::Inspect(nlohmann::json& out) const {
    out["activeQuest"] = activeQuest ? nlohmann::json(activeQuest->questName) : nlohmann::json(nullptr);
    if (activeQuest) {
        out["questGiver"] = activeQuest->questGiver;
        out["progress"] = activeQuest->progress;
        out["goal"] = activeQuest->goal;
        out["isReached"] = activeQuest->isReached;
        out["questType"] = ToString(activeQuest->questType);
    }
    out["popupShown"] = rewardPopup && rewardPopup->activeSelf();
    out["popupText"] = popupText ? nlohmann::json(popupText->text) : nlohmann::json(nullptr);
}
