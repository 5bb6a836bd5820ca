#include "TileMatchScene.h"
#include "engine/ui/Image.h"

namespace {

constexpr const char* kSmall = R"({"fields":[{"rows":[{"items":[1,0,1,0,1]}]}]})";

class MahjongGameManagerTest : public TileMatchScene {
protected:
    void BuildLevel() {
        WriteLayouts(kSmall, kSmall);
        Engine::BuildScope scope;
        BuildStage();
        manager = field->AddComponent<MahjongGameManager>();
        GameObject* counter = GameObject::Create("LevelCounter");
        for (int k = 0; k < 3; ++k)
            markers.push_back(GameObject::Create("Marker", &counter->transform)->AddComponent<Image>());
        for (auto* m : markers) m->color = Color::gray();
        top = GameObject::Create("TopPanel");
        bottom = GameObject::Create("BottomPanel");
        endPanel = GameObject::Create("EndPanel");
        GameObject::Create("Rewards", &endPanel->transform);
        GameObject::Create("BackpackPlace", &endPanel->transform);
        endPanel->SetActive(false);
        failPanel = GameObject::Create("FailPanel");
        failPanel->SetActive(false);
        backpack = GameObject::Create("Backpack");
        backpack->AddComponent<Image>();
        GameObject::Create("Slots", &backpack->transform)->SetActive(false);
        GameObject::Create("Shine", &backpack->transform)->SetActive(false);
        manager->levelCounter = counter;
        manager->topPanel = top;
        manager->bottomPanel = bottom;
        manager->endPanel = endPanel;
        manager->failPanel = failPanel;
        manager->realBackPack = backpack;
        manager->levelColor = Color::white();
    }
    // Plays the stage being built to its end by the controller's own end.
    void EndStage(bool won) {
        ASSERT_TRUE(StepUntil([] { return MahjongController::gameActive; }, 20));
        controller->EndGame(won);
        Step(0.2f);
    }

    MahjongGameManager* manager = nullptr;
    std::vector<Image*> markers;
    GameObject *top = nullptr, *bottom = nullptr, *endPanel = nullptr, *failPanel = nullptr, *backpack = nullptr;
};

TEST(MahjongGameManagerStages, StageCountByDayAndTutorial) {
    struct Case {
        bool tutor, boosterTutor;
        int day, stages;
    };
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
    EXPECT_FALSE(endPanel->activeSelf());
    EndStage(true);
    EXPECT_EQ(markers[0]->color, Color::white());
    EXPECT_TRUE(endPanel->activeSelf());
    EXPECT_EQ(PrefStore::GetInt("MahjongCompleted", 0), 1);
    Step(1);
    EXPECT_EQ(backpack->transform.parent(), &endPanel->transform);  // the backpack lands on the end panel
}

TEST_F(MahjongGameManagerTest, BoostersOffShowNoBarAndNoRewards) {
    BuildLevel();  // before the first tutorial is over the level waits to be started
    Step(0.5f);
    EXPECT_FALSE(MahjongController::gameActive);
    const float bottomOut = bottom->transform.localPosition.y;
    manager->StartGame(false);
    for (int stage = 0; stage < 3; ++stage) EndStage(true);
    Step(2);
    EXPECT_TRUE(endPanel->activeSelf());
    EXPECT_FLOAT_EQ(bottom->transform.localPosition.y, bottomOut);
    EXPECT_FLOAT_EQ(top->transform.localPosition.y, 0);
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
    EXPECT_EQ(markers[2]->color, Color::white());
}

}  // namespace
