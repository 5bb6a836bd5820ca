#include "TileMatchScene.h"
#include "tilematch/BoosterController.h"

namespace {

// A stage of free tiles laid out by hand: one tile per cell along rows 0, 2, 4 and 6.
class DeckContainerTest : public TileMatchScene {
protected:
    void SetUp() override {
        TileMatchScene::SetUp();
        PrefStore::SetInt("TutorComplete", 1);
        BuildPlayStage();
    }
};

// The third 5 is inserted behind its pair and pushes the 7 one slot right. After settling the
// three 5s are gone and the 7 closes up to the 2.
TEST_F(DeckContainerTest, AFifthJoinsItsPairAndTheTripleClears) {
    auto t = Lay({2, 5, 5, 7, 5, 9});
    for (int k : {0, 1, 2, 3}) Tap(t[static_cast<size_t>(k)]);
    Settle();
    Tap(t[4]);
    EXPECT_EQ(TrayValues(), (std::vector<int>{2, 5, 5, 5, 7, 0, 0}));
    Settle();
    EXPECT_EQ(TrayValues(), (std::vector<int>{2, 7, 0, 0, 0, 0, 0}));
    EXPECT_EQ(deck->emptySpaces, 5);
    EXPECT_TRUE(ended.empty());
}

TEST_F(DeckContainerTest, AFaceWithoutEqualGoesAfterTheLastTile) {
    auto t = Lay({3, 3, 3, 2, 4, 3, 9});
    for (int k : {0, 1, 2}) Tap(t[static_cast<size_t>(k)]);
    Settle();
    Tap(t[3]);
    Tap(t[4]);
    Tap(t[5]);  // its equals were cleared: no group to join
    EXPECT_EQ(TrayValues(), (std::vector<int>{2, 4, 3, 0, 0, 0, 0}));
}

// Four taps without settling put four 6s side by side. The clear then takes three of them and one
// stays, which leaves six slots empty.
TEST_F(DeckContainerTest, AFourthEqualWhileSettlingStays) {
    auto t = Lay({6, 6, 6, 6, 1, 1});
    for (int k : {0, 1, 2, 3}) Tap(t[static_cast<size_t>(k)]);
    EXPECT_EQ(TrayValues(), (std::vector<int>{6, 6, 6, 6, 0, 0, 0}));
    Settle();
    EXPECT_EQ(TrayValues(), (std::vector<int>{6, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(deck->emptySpaces, 6);
}

TEST_F(DeckContainerTest, FullTrayLosesUnlessTheLastTileCompletesATriple) {
    struct Case {
        const char* name;
        std::vector<int> faces;  // the seventh tapped tile fills the tray
        bool lost;
    };
    const Case cases[] = {
        {"no triple", {1, 2, 3, 4, 5, 6, 7, 8}, true},
        {"a triple", {1, 1, 2, 3, 4, 5, 1, 8}, false},
    };
    for (const auto& c : cases) {
        ended.clear();
        auto t = Lay(c.faces);
        for (int k = 0; k < 7; ++k) Tap(t[static_cast<size_t>(k)]);
        Step(0.1f);
        EXPECT_TRUE(ended.empty()) << c.name << ": lost before the settle time";
        Settle();
        EXPECT_EQ(ended == std::vector<bool>{false}, c.lost) << c.name;
        Engine::Reset();
        Tweens::Install();
        BuildPlayStage();  // the reset also took the test's own listener off the game's end
    }
}

TEST_F(DeckContainerTest, BeforeTheTutorialAFullTrayNeverLoses) {
    PrefStore::DeleteKey("TutorComplete");
    int deckFull = 0;
    Connection onDeckFull = DeckContainer::OnDeckFull.Add([&] { ++deckFull; });
    auto t = Lay({1, 2, 3, 4, 5, 6, 7, 8});
    for (int k = 0; k < 7; ++k) Tap(t[static_cast<size_t>(k)]);
    Settle();
    EXPECT_EQ(deckFull, 0);
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(MahjongController::gameActive);
    // Nothing would be left to tap: three tiles leave the full tray, and the next tile goes in.
    Settle();
    EXPECT_EQ(deck->emptySpaces, 3);
    Tap(t[7]);
    Settle();
    EXPECT_NE(controller->TopTile(2, 4), t[7]);
    EXPECT_EQ(deck->emptySpaces, 2);
    EXPECT_TRUE(ended.empty());
    onDeckFull.Disconnect();
}

TEST_F(DeckContainerTest, EraserOnTwoTilesTakesBothAndFreesTwoSlots) {
    auto t = Lay({3, 8, 5});
    Tap(t[0]);
    Tap(t[1]);
    Settle();
    Vector3 from, to;
    Connection onEraser = BoosterController::OnEraserActive.Add([&](Vector3 a, Vector3 b) {
        from = a;
        to = b;
    });
    const Vector3 slot1 = t[1]->transform.position(), slot0 = t[0]->transform.position();
    BoosterController::OnEraserRequested.Invoke();
    EXPECT_EQ(Vector3::Distance(from, slot1) < 1e-3f, true);
    EXPECT_EQ(Vector3::Distance(to, slot0) < 1e-3f, true);
    Step(1);
    EXPECT_EQ(deck->emptySpaces, 7);
    EXPECT_TRUE(t[0]->erased && t[1]->erased);
    EXPECT_TRUE(t[0]->IsOpened() && t[1]->IsOpened());
    // An erased tile tapped back goes into the tray again.
    Tap(t[1]);
    EXPECT_EQ(TrayValues()[0], 8);
    EXPECT_FALSE(t[1]->erased);
    onEraser.Disconnect();
}

TEST_F(DeckContainerTest, BoomerangPutsTheLastTileBackOnItsCell) {
    auto t = Lay({4, 6});
    Tap(t[0]);
    Tap(t[1]);
    Settle();
    EXPECT_EQ(controller->TopTile(0, 2), nullptr);
    BoosterController::OnBoomerangRequested.Invoke();
    EXPECT_EQ(controller->TopTile(0, 2), t[1]);
    EXPECT_TRUE(t[1]->IsOpened());
    EXPECT_EQ(TrayValues(), (std::vector<int>{4, 0, 0, 0, 0, 0, 0}));
    Step(2);
    EXPECT_LT(Vector3::Distance(t[1]->transform.localPosition, t[1]->gridPosition), 1e-3f);
    int denied = 0;
    Connection onDenied = BoosterController::OnBoomerangDenied.Add([&] { ++denied; });
    BoosterController::OnBoomerangRequested.Invoke();  // takes the 4
    BoosterController::OnBoomerangRequested.Invoke();  // nothing left
    EXPECT_EQ(denied, 1);
    onDenied.Disconnect();
}

TEST_F(DeckContainerTest, PausedTrayRefusesTilesAndTapsAreIgnored) {
    auto t = Lay({4, 6});
    controller->helpTimer = 3;
    DeckContainer::paused = true;
    int selected = 0;
    Connection onSelected = Tile::OnTileSelected.Add([&](int, int) { ++selected; });
    Tap(t[0]);
    EXPECT_EQ(selected, 0);  // a paused tap raises nothing
    onSelected.Disconnect();
    Tile::OnTileSelected.Invoke(0, 0);
    EXPECT_EQ(controller->TopTile(0, 0), t[0]);
    EXPECT_EQ(controller->helpTimer, 3);
}

}  // namespace

namespace {

// A stack on cell (0, 0): the bottom tile goes into the tray behind a group of its face, so the
// Boomerang sends the top tile back onto a cell that is empty now.
TEST_F(DeckContainerTest, ATileReturnedOntoAnEmptyCellForgetsTheTileItStoodOn) {
    Tile* bottom = AddTile(0, 0, 5);
    Tile* top = AddTile(0, 0, 3);
    Tile* other = AddTile(2, 4, 5);
    controller->StartGame();
    Tap(other);
    Tap(top);
    Tap(bottom);
    Settle();
    ASSERT_EQ(TrayValues(), (std::vector<int>{5, 5, 3, 0, 0, 0, 0}));
    BoosterController::OnBoomerangRequested.Invoke();
    EXPECT_EQ(controller->TopTile(0, 0), top);
    EXPECT_EQ(top->GetHiddenTile(), nullptr);
    Step(1);
    Tap(top);
    EXPECT_EQ(controller->TopTile(0, 0), nullptr) << "the tray tile below must not come back as the cell's top";
    EXPECT_FALSE(deck->AddToRow(bottom)) << "a tile in the tray never enters twice";
    EXPECT_EQ(TrayValues(), (std::vector<int>{5, 5, 3, 0, 0, 0, 0}));
}

}  // namespace
