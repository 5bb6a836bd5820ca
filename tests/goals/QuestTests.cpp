/*
 * Runs the quest system against a scratch content folder and checks what it counts, saves, pays
 * and shows. A test writes its quest files first, then calls Boot, which builds a small scene with
 * the townsfolk records, the quest system and its reward popup. Game events are fired by hand
 * through their static signals, so no cafe or tile-match scene is needed. Saved keys outlive Boot,
 * which is how a second Boot acts as a restart of the game. Results are read from the quest
 * object, the popup and the saved keys.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsOutbox.h"
#include "cafe/Client.h"
#include "cafe/MealManager.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "goals/Quest.h"
#include "goals/QuestHolder.h"
#include "goals/QuestSystem.h"
#include "shell/Wallet.h"
#include "shop/MarketItem.h"
#include "shop/MarketManager.h"
#include "support/EngineReset.h"
#include "support/TempFolder.h"
#include "tilematch/BoosterController.h"
#include "tilematch/DeckContainer.h"
#include "townsfolk/ClientsAffection.h"
#include "townsfolk/DialogPlayer.h"
#include "townsfolk/QuestView.h"

namespace {
// A quest system and the townsfolk records over a temporary content folder holding the quests the
// test writes.
class QuestTest : public ::testing::Test {
protected:
    // Ann starts with affection 120 and dialog number 4, while Bob's record holds only his name,
    // so the two cover a filled record and a bare one.
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearHistory();
        Files::SetContentPath(content.path);
        Files::SetPersistentPath(data.path);
        Content::ClearCache();
        PrefStore::DeleteAll();
        AnalyticsOutbox::Instance().Open(data.path);
        // Starts the report list empty, so that Reports counts only what the running test sends.
        AnalyticsOutbox::Instance().ForgetReports();
        std::filesystem::create_directories(content / "Quests");
        std::filesystem::create_directories(content / "Clients");
        std::ofstream(content / "Clients/ClientDataWaffle.json")
            << R"({"records":[{"spriteName":"Ann","Affection":120,"actualDialogNumber":4},{"spriteName":"Bob"}]})";
    }
    // Runs before the fixture's members are destroyed, so the outbox is closed while its folder
    // still exists.
    void TearDown() override { AnalyticsOutbox::Instance().Close(); }

    // The file is called after `name`, but the quest inside is `name` + "_Quest", and that second
    // name prefixes the saved keys: "Ann" gives Ann_Quest_progress.
    void WriteQuest(const std::string& name, nlohmann::json fields = nlohmann::json::object()) {
        nlohmann::json q = {{"questName", name + "_Quest"},       {"questGiver", name},
                            {"questDescription", "Help " + name}, {"goal", 3},
                            {"questType", "MealsSold"},           {"questRewardType", "Coins"},
                            {"rewardStringParam", "50"}};
        // Top-level keys in `fields` replace the defaults above and new ones are added, so a test
        // spells out only what differs.
        q.update(fields);
        // The temporary stream closes at the end of this statement, so the quest is fully on disk
        // before Boot can read it.
        std::ofstream(content / ("Quests/" + name + ".json")) << q.dump();
    }
    // A fresh run: the scene objects of the last one are gone, the saved keys and files stay.
    void Boot() {
        // Pointers taken from an earlier Boot are stale from here on; `records` and `quests` are
        // assigned again below.
        Engine::Reset();
        // Without this, a quest file rewritten between two boots could still be read in its old
        // form.
        Content::ClearCache();
        {
            // The inner block closes the scope before the first frame runs, with the popup fields
            // already wired.
            Engine::BuildScope scope;
            records = GameObject::Create("Records")->AddComponent<ClientsAffection>();
            quests = GameObject::Create("Quests")->AddComponent<QuestSystem>();
            GameObject* popup = GameObject::Create("Popup", &quests->transform);
            quests->rewardPopup = popup;
            quests->popupText = GameObject::Create("Text", &popup->transform)->AddComponent<Text>();
            quests->popupCompleteCaption = GameObject::Create("Caption", &popup->transform);
        }
        // The records load and a saved quest comes back when the scene starts.
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Frame(1.f / 60);
    }
    // Counts only entries of kind "event" with this exact name; other kinds sharing the name are
    // left out.
    static int Reports(const std::string& name) {
        int n = 0;
        for (auto& r : AnalyticsOutbox::Instance().Reports())
            if (r.name == name && r.kind == "event") ++n;
        return n;
    }

    TempFolder content, data;
    ClientsAffection* records = nullptr;
    QuestSystem* quests = nullptr;
    // Declared last and so destroyed first, while both folders are still there.
    EngineReset reset{[] { PrefStore::DeleteAll(); }};
};

TEST_F(QuestTest, CountsOnlyWhatItsTypeAndTargetName) {
    MarketItem lamp;
    lamp.itemName = "Lamp";
    MarketItem rug;
    rug.itemName = "Rug";
    MarketItem vase;
    vase.itemName = "Vase";
    struct Row {
        const char* type;
        const char* target;
        std::function<void()> fire;
        int expected;
    };
    // The purchase rows capture by reference because the signal carries pointers to the items
    // above, which outlive the table.
    const Row rows[] = {
        // A triple of the target face counts one, other faces nothing.
        {"MahjongCombo", "3",
         [] {
             DeckContainer::OnCombo.Invoke(3);
             DeckContainer::OnCombo.Invoke(4);
             DeckContainer::OnCombo.Invoke(3);
         },
         2},
        // Either of two names joined by "_".
        {"ItemPurchased", "Lamp_Rug",
         [&] {
             // Lamp and Rug each add one and the Vase between them adds nothing, so three
             // purchases make 2.
             MarketManager::OnPurchase.Invoke(&lamp);
             MarketManager::OnPurchase.Invoke(&vase);
             MarketManager::OnPurchase.Invoke(&rug);
         },
         2},
        // Spending never lowers, gains add their amount.
        {"CoinsGain", "",
         [] {
             // The 4 is added, then -30 and 0 leave the count as it is, giving 4.
             Wallet::OnCoinsChanged.Invoke(4);
             Wallet::OnCoinsChanged.Invoke(-30);
             Wallet::OnCoinsChanged.Invoke(0);
         },
         4},
        // Not a booster name: Boomerang uses count.
        {"BoostersUsed", "Hammer",
         [] {
             BoosterController::OnBoomerang.Invoke();
             BoosterController::OnShuffle.Invoke();
         },
         1},
        {"BoostersUsed", "Eraser",
         [] {
             BoosterController::OnEraser.Invoke();
             BoosterController::OnBoomerang.Invoke();
         },
         1},
        // A tip counts one whatever its size.
        {"HappyClients", "",
         [] {
             // Tips of 7 and 2 must give 2, not 9.
             Client::NewTips.Invoke(7);
             Client::NewTips.Invoke(2);
         },
         2},
        {"MealsSold", "",
         [] {
             MealManager::OnMealServed.Invoke();
             MealManager::OnMealTrashed.Invoke();
         },
         1},
        {"SpecificIngredientSold", "2", [] { Client::OnSpecificIngredient.Invoke(); }, 1},
        // Never past the goal.
        {"OrdersComplete", "",
         [] {
             // Thirty departures against a goal of 10 must stop at 10.
             for (int i = 0; i < 30; ++i) Client::ServedClientLeaved.Invoke();
         },
         10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.target);
        // A goal of 10 keeps the rows short of completion, except the last, which is meant to hit
        // it.
        WriteQuest("Ann", {{"questType", row.type}, {"targetStringParam", row.target}, {"goal", 10}});
        // The previous row left an active quest and its count in the saved keys; Boot would bring
        // them back and spoil this row's total.
        PrefStore::DeleteAll();
        Boot();
        ASSERT_TRUE(quests->StartQuest("Ann"));
        row.fire();
        EXPECT_EQ(quests->activeQuest->progress, row.expected);
        // The default of -1 tells a key that was never written from a saved zero. No frame runs
        // after the event, so the count has to be saved as it changes.
        EXPECT_EQ(PrefStore::GetInt("Ann_Quest_progress", -1), row.expected);
    }
}

TEST_F(QuestTest, ReachedQuestMakesTheGiverTalkAndPaysAtTheirNextDialog) {
    WriteQuest("Ann", {{"goal", 2}});
    Boot();
    const int coins = PrefStore::GetInt("Coins", 0);
    ASSERT_TRUE(quests->StartQuest("Ann"));
    EXPECT_EQ(PrefStore::GetString("ActiveQuest", ""), "Ann");
    EXPECT_EQ(QuestView::Current(), static_cast<QuestView*>(quests));
    MealManager::OnMealServed.Invoke();
    // One meal of two: the giver must not become talkable before the goal is reached.
    EXPECT_FALSE(records->GetClientTalkable("Ann"));
    MealManager::OnMealServed.Invoke();
    EXPECT_TRUE(quests->activeQuest->isReached);
    EXPECT_EQ(PrefStore::GetInt("Ann_Quest_reached", 0), 1);
    EXPECT_TRUE(records->GetClientTalkable("Ann"));
    EXPECT_TRUE(quests->ActiveQuestReached());

    // Stands in for the giver's closing dialog. Payment, the claimed flag and the removal of the
    // active quest are all expected within this one call.
    DialogPlayer::OnQuestFinishDialogEnd.Invoke();
    EXPECT_EQ(PrefStore::GetInt("Coins", 0), coins + 50);
    EXPECT_EQ(PrefStore::GetInt("Ann_Quest_claimed", 0), 1);
    EXPECT_FALSE(PrefStore::HasKey("ActiveQuest"));
    EXPECT_FALSE(quests->IsQuestActive());
    EXPECT_EQ(quests->popupText->text, "50 coins gained!");
    EXPECT_TRUE(quests->popupCompleteCaption->activeSelf());
    // The counting stopped with the payment.
    MealManager::OnMealServed.Invoke();
    EXPECT_EQ(PrefStore::GetInt("Ann_Quest_progress", 0), 2);
    // Thirty frames are half a second of game time, by which the popup must have hidden itself.
    Frames(30);
    EXPECT_FALSE(quests->rewardPopup->activeSelf());
}

TEST_F(QuestTest, ProgressSurvivesARestartAndAReachedQuestCompletesOnce) {
    WriteQuest("Ann", {{"goal", 3}});
    Boot();
    ASSERT_TRUE(quests->StartQuest("Ann"));
    MealManager::OnMealServed.Invoke();
    MealManager::OnMealServed.Invoke();

    // Second run: only the saved keys carry the quest and its count of 2 across, so one more meal
    // reaches the goal of 3.
    Boot();
    Frames(1);
    ASSERT_TRUE(quests->IsQuestActive());
    EXPECT_EQ(quests->activeQuest->progress, 2);
    MealManager::OnMealServed.Invoke();
    EXPECT_TRUE(quests->activeQuest->isReached);

    // Third run: the quest is already reached when it is loaded, and no event arrives to complete
    // it.
    Boot();
    PrefStore::SetInt("Coins", 0);
    Frames(1);
    // The reload completes it by itself, once: the giver talks and the reward is paid once.
    ASSERT_TRUE(quests->ActiveQuestReached());
    EXPECT_TRUE(records->GetClientTalkable("Ann"));
    // One listener means one payment; a second one would turn the 50 coins checked below into 100.
    EXPECT_EQ(DialogPlayer::OnQuestFinishDialogEnd.Count(), 1);
    DialogPlayer::OnQuestFinishDialogEnd.Invoke();
    EXPECT_EQ(PrefStore::GetInt("Coins", 0), 50);
}

TEST_F(QuestTest, SavedNamesOutsideTheCatalogueAreDropped) {
    WriteQuest("Ann");
    // The first name leads from the Quests folder to a file that does exist, so finding a file is
    // not enough for a name to be accepted.
    for (const char* saved : {"../Clients/ClientDataWaffle", "Nobody", "/etc/passwd"}) {
        SCOPED_TRACE(saved);
        PrefStore::SetString("ActiveQuest", saved);
        Boot();
        Frames(1);
        EXPECT_FALSE(quests->IsQuestActive());
        EXPECT_FALSE(PrefStore::HasKey("ActiveQuest"));
    }
    // This path leads back to Ann's own quest file, yet only the plain name "Ann" may start it.
    EXPECT_FALSE(quests->StartQuest("../Quests/Ann"));
}

TEST_F(QuestTest, AutomaticRewardLeavesTheActiveQuestAlone) {
    WriteQuest("Ann");
    WriteQuest("Ann_auto", {{"questRewardType", "BoosterGift"}, {"rewardStringParam", "Shuffle_2"}});
    WriteQuest("Bob_auto", {{"questRewardType", "BoosterGift"}, {"rewardStringParam", "Coins_900"}});
    Boot();
    PrefStore::SetInt("Shuffle", 1);
    ASSERT_TRUE(quests->StartQuest("Ann"));
    quests->GiveAutoReward("Ann");
    // GiveAutoReward("Ann") pays from the Ann_auto quest: "Shuffle_2" adds 2 to the stock of 1,
    // making 3.
    EXPECT_EQ(PrefStore::GetInt("Shuffle", 0), 3);
    EXPECT_EQ(quests->popupText->text, "2 Shuffles gained!");
    EXPECT_FALSE(quests->popupCompleteCaption->activeSelf());
    EXPECT_TRUE(quests->IsQuestActive());
    MealManager::OnMealServed.Invoke();
    EXPECT_EQ(quests->activeQuest->progress, 1);
    // A booster gift names a booster stock, never any other saved key.
    quests->GiveAutoReward("Bob");
    // Bob's gift is "Coins_900"; if its name were used directly as a saved key, 900 coins would
    // appear here.
    EXPECT_EQ(PrefStore::GetInt("Coins", 0), 0);
}

TEST_F(QuestTest, RewardTextsAndEffects) {
    struct Row {
        const char* type;
        const char* param;
        const char* key;
        int gained;
        const char* text;
    };
    const Row rows[] = {
        {"Gems", "4", "Gems", 4, "4 gems gained!"},
        {"BoosterGift", "Eraser_3", "Eraser", 3, "3 Erasers gained!"},
        {"AffectionGainUp", "2", "AffectionGainBonus", 2, "Affection gaining increased by 2!"},
        {"TipsUp", "5", "TipsBonus", 5, "Tips increased by 5!"},
        {"MoodUp", "3", "ClientMoodBonus", 3, "Clients wait time increased by 3!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        WriteQuest("Bob_auto", {{"questRewardType", row.type}, {"rewardStringParam", row.param}});
        // Clears the previous row's bonus, so the stored value equals the amount gained in this
        // row.
        PrefStore::DeleteAll();
        Boot();
        quests->GiveAutoReward("Bob");
        EXPECT_EQ(PrefStore::GetInt(row.key, 0), row.gained);
        EXPECT_EQ(quests->popupText->text, row.text);
    }
}

TEST_F(QuestTest, CardFollowsProgressAndLetsGoWhenDestroyed) {
    WriteQuest("Ann", {{"goal", 4}});
    Boot();
    QuestHolder* card = nullptr;
    Text* count = nullptr;
    {
        Engine::BuildScope scope;
        card = GameObject::Create("Card")->AddComponent<QuestHolder>();
        count = GameObject::Create("Count", &card->transform)->AddComponent<Text>();
        card->progressText = count;
        card->card = GameObject::Create("Face", &card->transform);
    }
    Frames(1);
    EXPECT_FALSE(card->card->activeSelf());
    ASSERT_TRUE(quests->StartQuest("Ann"));
    // No frame has run since StartQuest, so the card has to appear within that call.
    EXPECT_TRUE(card->card->activeSelf());
    MealManager::OnMealServed.Invoke();
    EXPECT_EQ(count->text, "1/4");
    // The evening's quest outlives its card: counting after the card is gone reaches nothing dead.
    GameObject::Destroy(&card->gameObject);
    Frames(1);
    MealManager::OnMealServed.Invoke();
    EXPECT_EQ(quests->activeQuest->progress, 2);
    // The card was the listener on this signal and must have removed itself on destruction, since
    // the quest lives on.
    EXPECT_EQ(quests->activeQuest->OnProgressChanged.Count(), 0);
}

TEST_F(QuestTest, DeclineRunsTheUnlockOnlyWhenAsked) {
    WriteQuest("Ann", {{"questInitAction", "ItemUnlock"}, {"initParam", "Lamp"}, {"unlockTargetOnReject", true}});
    WriteQuest("Bob", {{"questInitAction", "ItemUnlock"}, {"initParam", "Lamp"}});
    std::filesystem::create_directories(content / "MarketItems");
    std::ofstream(content / "MarketItems/Lamp.json") << R"({"itemName":"Lamp","hidden":true})";
    Boot();
    // Bob goes first because both quests name the same Lamp: once Ann's refusal has unlocked it,
    // the missing key would prove nothing about his.
    quests->RejectQuest("Bob");
    EXPECT_FALSE(PrefStore::HasKey("Lamp_unhidden"));
    quests->RejectQuest("Ann");
    EXPECT_EQ(PrefStore::GetInt("Lamp_unhidden", 0), 1);
    EXPECT_FALSE(quests->IsQuestActive());
    EXPECT_EQ(Reports("Quest_reject"), 1);
}
}  // namespace
