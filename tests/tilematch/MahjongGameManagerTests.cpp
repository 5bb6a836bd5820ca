/*
 * Runs levels of one to three stages under the level manager and checks the stage count, the
 * progress markers, the loss and revive, and the payout on the end panel. BuildLevel makes the
 * panels, markers and backpack by hand and hands them over in one Parts record through Bind.
 * EndStage waits until a stage is in play, ends it through the controller and lets 0.2 s pass, so
 * repeated calls walk through a level. Tutorial keys and the day have to be stored before
 * BuildLevel, because the stage count is already settled when it returns.
 */
#include <functional>

#include "TileMatchScene.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "shell/Bonus.h"
#include "tilematch/BonusManager.h"

namespace {

// Each 1 is a tile and each 0 a gap, so this row holds three tiles, just enough for one triple.
constexpr const char* kSmall = R"({"fields":[{"rows":[{"items":[1,0,1,0,1]}]}]})";

class MahjongGameManagerTest : public TileMatchScene {
protected:
    // With `rewards`: two rows of three slots (an icon and an amount each) in the end panel's grid, and
    // two coin rewards and a booster won in the level.
    void BuildLevel(bool rewards = false) {
        WriteLayouts(kSmall, kSmall);
        Engine::BuildScope scope;
        BuildStage();
        manager = field->AddComponent<MahjongGameManager>();
        MahjongGameManager::Parts parts;
        GameObject* counter = GameObject::Create("LevelCounter");
        for (int k = 0; k < 3; ++k) {
            markers.push_back(GameObject::Create("Marker", &counter->transform)->AddComponent<Image>());
            parts.stageMarkers.push_back(&markers.back()->gameObject);
        }
        // Gray is the unlit state; it has to differ from the white levelColor set below, or a
        // marker being lit could not be seen.
        for (auto* m : markers) m->color = Color::gray();
        top = GameObject::Create("TopPanel");
        bottom = GameObject::Create("BottomPanel");
        endPanel = GameObject::Create("EndPanel");
        grid = GameObject::Create("Rewards", &endPanel->transform);
        landing = GameObject::Create("BackpackPlace", &endPanel->transform);
        endPanel->SetActive(false);
        failPanel = GameObject::Create("FailPanel");
        failPanel->SetActive(false);
        backpack = GameObject::Create("Backpack");
        backpack->AddComponent<Image>();
        slots = GameObject::Create("Slots", &backpack->transform);
        slots->SetActive(false);
        shine = GameObject::Create("Shine", &backpack->transform);
        shine->SetActive(false);
        if (rewards) AddRewards(parts);
        parts.levelCounter = counter;
        parts.topPanel = top;
        parts.bottomPanel = bottom;
        parts.fieldController = builder;
        parts.endPanel = endPanel;
        parts.rewardGrid = grid;
        parts.backpackPlace = landing;
        parts.failPanel = failPanel;
        parts.realBackPack = backpack;
        parts.backpackSlots = slots;
        parts.backpackShine = shine;
        manager->Bind(parts);
        manager->levelColor = Color::white();
    }
    // Plays the stage being built to its end by the controller's own end.
    void EndStage(bool won) {
        // The flag drops when a stage ends and rises when the next one starts, so a second call
        // waits for the new stage instead of ending the old one again. The 20 s limit leaves time
        // for the tiles to be dealt.
        ASSERT_TRUE(StepUntil([] { return MahjongController::gameActive; }, 20));
        controller->EndGame(won);
        Step(0.2f);
    }

    void AddRewards(MahjongGameManager::Parts& parts) {
        for (int r = 0; r < 2; ++r) {
            GameObject* row = GameObject::Create("Row", &grid->transform);
            row->AddComponent<HorizontalLayoutGroup>();
            MahjongGameManager::RewardRow& rowParts = parts.rewardRows.emplace_back();
            rowParts.row = row;
            rows.push_back(row);
            for (int k = 0; k < 3; ++k) {
                GameObject* slot = GameObject::Create("Slot", &row->transform);
                slot->AddComponent<Image>();
                Image* icon = GameObject::Create("Icon", &slot->transform)->AddComponent<Image>();
                Text* amount = GameObject::Create("Amount", &slot->transform)->AddComponent<Text>();
                // Slots begin hidden, as empty places; three rewards need only three of the six.
                slot->SetActive(false);
                rowParts.slots.push_back({slot, icon, amount});
            }
        }
        coins.bonusType = BonusType::CurrencyCoins;
        coins.bonusValue = 50;
        booster.bonusType = BonusType::BoosterEraser;
        bonus = field->AddComponent<BonusManager>();
        // The same coin bonus is listed twice, so the level owes 2 x 50 = 100 coins and one
        // booster, three rewards in all. The list holds addresses, which is why both bonuses are
        // members and not locals of this method.
        bonus->bonusesGained = {&coins, &booster, &coins};
        parts.bonusManager = bonus;
    }
    // Adds the wallet's balance to the coins still pending for it, so a payment counts whichever
    // of the two keys receives it.
    static int Coins() { return PrefStore::GetInt("Coins", 0) + PrefStore::GetInt("BonusCoins", 0); }

    MahjongGameManager* manager = nullptr;
    BonusManager* bonus = nullptr;
    Bonus coins, booster;
    std::vector<Image*> markers;
    GameObject *top = nullptr, *bottom = nullptr, *endPanel = nullptr, *failPanel = nullptr, *backpack = nullptr;
    GameObject *grid = nullptr, *landing = nullptr, *slots = nullptr, *shine = nullptr;
    std::vector<GameObject*> rows;
};

TEST(MahjongGameManagerStages, StageCountByDayAndTutorial) {
    struct Case {
        bool tutor, boosterTutor;
        int day, stages;
    };
    // The pairs 4 and 5, 14 and 15 stand on either side of the steps from one stage to two and
    // from two to three. With both tutorials unfinished, day 2 gives three stages instead of one.
    const Case cases[] = {{true, true, 0, 1},  {true, true, 4, 1},   {true, true, 5, 2},  {true, true, 14, 2},
                          {true, true, 15, 3}, {true, false, 20, 3}, {false, false, 2, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(MahjongGameManager::StageCount(c.tutor, c.boosterTutor, c.day), c.stages) << c.day << c.boosterTutor;
}

TEST_F(MahjongGameManagerTest, ShorterLevelsHideTheFirstMarkers) {
    PrefStore::SetInt("TutorComplete", 1);
    PrefStore::SetInt("TutorBoosterComplete", 1);
    PrefStore::SetInt("Day", 5);
    BuildLevel();
    EXPECT_EQ(MahjongGameManager::gamesCount, 2);
    // Two stages need two of the three markers, so 3 - 2 = 1 is hidden, from the front of the
    // list.
    EXPECT_FALSE(markers[0]->gameObject.activeSelf());
    EXPECT_TRUE(markers[1]->gameObject.activeSelf());
    EXPECT_TRUE(markers[2]->gameObject.activeSelf());
}

TEST_F(MahjongGameManagerTest, WonStagesColourTheMarkersFromTheLast) {
    PrefStore::SetInt("TutorComplete", 1);
    PrefStore::SetInt("TutorBoosterComplete", 1);
    PrefStore::SetInt("Day", 15);
    BuildLevel();
    ASSERT_TRUE(StepUntil([] { return MahjongController::gameActive; }, 20));
    EXPECT_EQ(PrefStore::GetInt("MahjongCompleted", -1), 0);
    EXPECT_EQ(manager->GetCurrentStage(), 1);
    EndStage(true);
    EXPECT_EQ(manager->GetCurrentStage(), 2);  // the next stage is already counted as it starts
    EXPECT_EQ(markers[2]->color, Color::white());
    EXPECT_EQ(markers[1]->color, Color::gray());
    EndStage(true);
    EXPECT_EQ(markers[1]->color, Color::white());
    EXPECT_EQ(markers[0]->color, Color::gray());
    // Two of three stages are won here, so the level must still be open; only the third win may
    // bring the panel.
    EXPECT_FALSE(endPanel->activeSelf());
    EndStage(true);
    EXPECT_EQ(markers[0]->color, Color::white());
    EXPECT_TRUE(endPanel->activeSelf());
    EXPECT_EQ(PrefStore::GetInt("MahjongCompleted", 0), 1);
    Step(1);
    EXPECT_EQ(backpack->transform.parent(), &endPanel->transform);  // the backpack lands on the end panel
}

TEST_F(MahjongGameManagerTest, RewardsArePaidAndTheShowEndsWhenItsPartsGoMidway) {
    // Seconds after the last stage's end: the backpack jumps to the panel for 0.6 s, then a slot is
    // laid out every 0.2 s, then the backpack is shown again at 0.3 s after the last.
    struct Case {
        const char* name;
        // Counted from the return of EndStage, which has already used 0.2 s: 0.3 falls at 0.5 s,
        // inside the 0.6 s jump, and 0.9 falls at 1.1 s, while slots are being laid out.
        float after;
        // A function rather than a pointer, because the table is filled before any level exists
        // and each case builds new objects; the member is read only when the part is to be
        // destroyed.
        std::function<GameObject*()> part;
    };
    const Case cases[] = {
        {"nothing goes", 0, nullptr},
        {"the grid, while the backpack jumps", 0.3f, [this] { return grid; }},
        {"the landing place, while the backpack jumps", 0.3f, [this] { return landing; }},
        {"the end panel, while the backpack jumps", 0.3f, [this] { return endPanel; }},
        {"a row, while its slots are laid out", 0.9f, [this] { return rows[0]; }},
        {"the backpack, while the slots are laid out", 0.9f, [this] { return backpack; }},
        {"the backpack, before it shows again", 1.3f, [this] { return backpack; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset.Run();
        SetUp();
        // BuildLevel only appends to these lists, so without clearing them rows[0] would still
        // name a row of the previous case.
        markers.clear();
        rows.clear();
        PrefStore::SetInt("TutorComplete", 1);
        PrefStore::SetInt("TutorBoosterComplete", 1);
        PrefStore::SetInt("Day", 4);  // one stage
        BuildLevel(true);
        // Some cases destroy the backpack, so it is held by a Ref that can be tested afterwards;
        // the raw member would still hold the old address.
        Ref<GameObject> bag = backpack;
        const int before = Coins();
        EndStage(true);
        ASSERT_TRUE(endPanel->activeSelf());
        if (c.part) {
            Step(c.after);
            GameObject::Destroy(c.part());
        }
        // Long enough for the whole show to run out, so a routine still counted below is one that
        // got stuck on the missing part.
        Step(6);
        EXPECT_EQ(Coins(), before + 100) << "both coin rewards paid, once";
        EXPECT_EQ(RoutineScheduler::CountFor(manager), 0) << "the presentation has ended";
        if (!c.part) {
            EXPECT_EQ(slots->transform.childCount(), 3) << "every reward laid out into the bag";
        }
        if (bag) {
            EXPECT_TRUE(bag->GetComponent<Image>()->enabled()) << "the backpack looks itself again";
            EXPECT_FALSE(shine->activeSelf());
        }
    }
}

TEST_F(MahjongGameManagerTest, BoostersOffShowNoBarAndNoRewards) {
    BuildLevel();  // before the first tutorial is over the level waits to be started
    Step(0.5f);
    EXPECT_FALSE(MahjongController::gameActive);
    // The bar's place before the game starts; with boosters off it must still be there after the
    // whole level.
    const float bottomOut = bottom->transform.localPosition.y;
    manager->StartGame(false);
    // No tutorial key is stored, so the level has three stages.
    for (int stage = 0; stage < 3; ++stage) EndStage(true);
    Step(2);
    EXPECT_TRUE(endPanel->activeSelf());
    EXPECT_FLOAT_EQ(bottom->transform.localPosition.y, bottomOut);
    EXPECT_FLOAT_EQ(top->transform.localPosition.y, 0);
    // With no reward show the backpack is never moved to the end panel and stays at the root,
    // where BuildLevel made it.
    EXPECT_EQ(backpack->transform.parent(), nullptr);
}

TEST_F(MahjongGameManagerTest, LossOpensTheFailPanelAndReviveResumes) {
    PrefStore::SetInt("TutorComplete", 1);
    PrefStore::SetInt("TutorBoosterComplete", 1);
    PrefStore::SetInt("Day", 15);
    BuildLevel();
    EndStage(false);
    EXPECT_TRUE(failPanel->activeSelf());
    EXPECT_EQ(PrefStore::GetInt("MahjongCompleted", -1), 0);
    EXPECT_EQ(manager->GetCurrentStage(), 1);
    manager->Revive();
    EXPECT_FALSE(failPanel->activeSelf());
    EXPECT_TRUE(MahjongController::gameActive);
    EndStage(true);
    // The last marker is the first to be lit, so the lost and revived stage counts as one won
    // stage.
    EXPECT_EQ(markers[2]->color, Color::white());
}

}  // namespace

namespace {
// The booster lesson has one level: once it has begun, a level left before it ended (lost, or the
// game closed) is followed by normal levels, not by the lesson again.
TEST_F(MahjongGameManagerTest, ABoosterTutorialLeftUnfinishedIsNotGivenAgain) {
    PrefStore::SetInt("TutorComplete", 1);
    PrefStore::SetInt("Day", 3);
    BuildLevel();
    EXPECT_EQ(MahjongGameManager::gamesCount, 3) << "the lesson's level";
    PrefStore::SetInt("TutorBoosterStarted", 1);  // it began, and the level was left
    // The engine is emptied but the saved keys are kept, as when the game is closed and opened
    // again; the second BuildLevel has only those keys to tell it that the lesson had begun.
    Tweens::Clear();
    Engine::Reset();
    Tweens::Install();
    markers.clear();
    BuildLevel();
    EXPECT_EQ(MahjongGameManager::gamesCount, 1) << "a day-3 level again";
    EXPECT_TRUE(PrefStore::HasKey("TutorBoosterComplete"));
}
}  // namespace
