/*
 * Plays small hand-laid stages through the tile-match controller and checks when tiles open, when
 * the end is reported and when hints appear. The fixture stores both tutorial keys before it
 * builds the stage, and collects the reported ends in `ended`. A test then lays its tiles, calls
 * StartGame and acts by taps or direct calls. The timed checks move the clock with Step, so they
 * hold just for the moment reached.
 */
#include "TileMatchScene.h"

namespace {

class MahjongControllerTest : public TileMatchScene {
protected:
    void SetUp() override {
        TileMatchScene::SetUp();
        PrefStore::SetInt("TutorComplete", 1);
        PrefStore::SetInt("TutorBoosterComplete", 1);
        BuildStage();
        controller->InitField(9);
        onGameEnded = MahjongController::OnGameEnded.Add([this](bool won) { ended.push_back(won); });
    }
    void TearDown() override {
        // The event belongs to the class rather than to one controller, and its handler captures
        // this fixture, so it is disconnected before the scene goes.
        onGameEnded.Disconnect();
        TileMatchScene::TearDown();
    }
    std::vector<bool> ended;
    Connection onGameEnded;
};

TEST_F(MahjongControllerTest, CoverRuleOpensTilesAsTheirCoversGo) {
    Tile* low = AddTile(2, 2, 1);
    Tile* sameLayer = AddTile(2, 3, 2);
    Tile* cover = AddTile(3, 3, 3, 2);  // layer 2 over the corner of both
    controller->StartGame();
    EXPECT_FALSE(low->IsOpened());
    EXPECT_FALSE(sameLayer->IsOpened());
    EXPECT_TRUE(cover->IsOpened());
    EXPECT_EQ(low->GetSprite()->color, Tile::kClosedColor);
    Tap(cover);
    EXPECT_TRUE(low->IsOpened());
    EXPECT_TRUE(sameLayer->IsOpened());  // layer 1 beside layer 1: both free
    EXPECT_EQ(low->GetSprite()->color, Color::white());
}

TEST_F(MahjongControllerTest, StageIsWonOnlyOnceTheLastTripleHasCleared) {
    Tile* a = AddTile(0, 0, 5);
    Tile* b = AddTile(0, 2, 5);
    Tile* c = AddTile(0, 4, 5);
    controller->StartGame();
    Tap(a);
    Tap(b);
    Tap(c);
    // The third tap leaves no tile to play, yet the end waits for the triple to clear: nothing may
    // be reported after the taps or 0.3 s later.
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(field->transform.childCount(), 3);  // tray tiles are still the field's children
    Step(0.3f);
    EXPECT_TRUE(ended.empty());
    ASSERT_TRUE(StepUntil([&] { return !ended.empty(); }, 3));
    EXPECT_EQ(ended, std::vector<bool>{true});
    EXPECT_FALSE(MahjongController::gameActive);
}

TEST_F(MahjongControllerTest, HintPulsesThreeFreeTilesAfterTenQuietSeconds) {
    Tile* t[4] = {AddTile(0, 0, 2), AddTile(0, 2, 2), AddTile(0, 4, 2), AddTile(0, 6, 9)};
    controller->StartGame();
    Step(9.5f);
    EXPECT_EQ(controller->HintsShown(), 0);
    ASSERT_TRUE(StepUntil([&] { return controller->HintsShown() == 1; }, 2));
    Step(0.2f);
    EXPECT_GT(t[0]->transform.localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(t[3]->transform.localScale.x, 1.0f);
}

TEST_F(MahjongControllerTest, ATakenTileResetsTheHintTimer) {
    Tile* a = AddTile(0, 0, 2);
    AddTile(0, 2, 2);
    AddTile(0, 4, 2);
    AddTile(0, 6, 9);
    controller->StartGame();
    Step(6);
    // Twelve seconds pass in all, more than the ten-second wait, but only six of them after this
    // tap.
    Tap(a);
    EXPECT_EQ(controller->helpTimer, controller->maxHelpTimer);
    Step(6);
    EXPECT_EQ(controller->HintsShown(), 0);
}

TEST_F(MahjongControllerTest, HintSearchGivesUpWithoutAThirdTile) {
    AddTile(0, 0, 2);
    AddTile(0, 2, 2);
    AddTile(0, 4, 9);
    AddTile(2, 0, 8);
    controller->StartGame();
    Step(10.05f);
    // One pass per 0.1 s, starting index one lower each time, down to child 1.
    Step(0.35f);
    EXPECT_EQ(controller->HintsShown(), 0);
    EXPECT_EQ(controller->helpTimer, controller->maxHelpTimer);  // the sequence has started anew
}

TEST_F(MahjongControllerTest, OnlyOneHintSequenceAfterAContinue) {
    for (int k = 0; k < 3; ++k) AddTile(0, 2 * k, 4);
    AddTile(2, 0, 1);
    controller->StartGame();
    Step(5);
    // At 10.5 s in all the first sequence would have shown its hint, while the one begun by the
    // continue is then 5.5 s old and due about 4.5 s later.
    controller->EndGame(false);
    controller->ReviveGame();
    Step(5.5f);
    EXPECT_EQ(controller->HintsShown(), 0);  // the first stage's sequence is gone
    ASSERT_TRUE(StepUntil([&] { return controller->HintsShown() == 1; }, 6));
    Step(1);
    EXPECT_EQ(controller->HintsShown(), 1);
}

TEST_F(MahjongControllerTest, NoHintsBeforeTheBoosterTutorial) {
    // SetUp has stored this key, so it must go before StartGame; otherwise the three free 4s would
    // earn a hint within the 15 s.
    PrefStore::DeleteKey("TutorBoosterComplete");
    for (int k = 0; k < 3; ++k) AddTile(0, 2 * k, 4);
    controller->StartGame();
    Step(15);
    EXPECT_EQ(controller->HintsShown(), 0);
}

TEST_F(MahjongControllerTest, DebugWinEndsTheLevelAsWon) {
    Tile* a = AddTile(0, 0, 4);
    controller->StartGame();
    // A count other than 0, so that the check below can see DebugWin drop it.
    MahjongGameManager::gamesCount = 2;
    controller->DebugWin();
    EXPECT_EQ(ended, std::vector<bool>{true});
    EXPECT_EQ(MahjongGameManager::gamesCount, 0);
    EXPECT_FALSE(a->gameObject.activeSelf());
    EXPECT_FALSE(a->IsOpened());  // every tile stops listening at the end
}

}  // namespace
