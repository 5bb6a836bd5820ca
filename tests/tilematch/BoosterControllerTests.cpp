#include <map>
#include "BoosterScene.h"
#include "shop/MarketIAP.h"

namespace {

class BoosterControllerTest : public BoosterScene {};

TEST_F(BoosterControllerTest, EachBoosterActsOnTheFieldAndTrayAndCostsOne) {
    // Boomerang: the last tray tile goes home. Shuffle: the field's faces complete the tray's pair.
    // Eraser: up to three tray tiles go into the stacks under the tray.
    auto t = Lay({4, 4, 6, 9, 9, 2});
    for (int k : {0, 1, 2}) Tap(t[static_cast<size_t>(k)]);
    Settle();
    ASSERT_EQ(TrayValues(), (std::vector<int>{4, 4, 6, 0, 0, 0, 0}));

    EXPECT_TRUE(Press(BoosterController::kBoomerang));
    EXPECT_EQ(TrayValues(), (std::vector<int>{4, 4, 0, 0, 0, 0, 0}));
    EXPECT_EQ(controller->TopTile(0, 4), t[2]);
    EXPECT_EQ(B(0).amount, 1);
    EXPECT_EQ(PrefStore::GetInt("Boomerang"), 1);
    Step(3);

    EXPECT_TRUE(Press(BoosterController::kShuffle));
    Step(4);
    EXPECT_FALSE(builder->shuffleProcess);
    int fours = 0;
    for (int k = 2; k < field->transform.childCount(); ++k)
        if (auto* tile = field->transform.GetChild(k)->gameObject.GetComponent<Tile>()) fours += tile->value == 4;
    EXPECT_GE(fours, 1) << "the tray's pair of 4s has its third on the field";
    EXPECT_EQ(PrefStore::GetInt("Shuffle"), 1);

    EXPECT_TRUE(Press(BoosterController::kEraser));
    Step(1.5f);
    EXPECT_EQ(deck->emptySpaces, 7);
    EXPECT_TRUE(t[0]->erased && t[1]->erased);
    EXPECT_EQ(PrefStore::GetInt("Eraser"), 1);
}

TEST_F(BoosterControllerTest, CooldownFromDayThreeOnly) {
    struct Case {
        int day;
        bool blocked;
    };
    for (const Case c : {Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.day);
        PrefStore::SetInt("Day", c.day);
        PrefStore::SetInt("Eraser", 2);
        auto t = Lay({3, 5});
        Tap(t[0]);
        Settle();
        ASSERT_TRUE(Press(BoosterController::kEraser));
        EXPECT_EQ(B(2).blockProcess, c.blocked);
        EXPECT_EQ(B(2)._button->interactable, !c.blocked);
        EXPECT_EQ(B(2).adButton->activeSelf(), c.blocked);
        EXPECT_EQ(B(2).blockPanel->activeSelf(), c.blocked);
        Step(25);
        EXPECT_EQ(B(2).blockProcess, c.blocked) << "still blocked after 25 s";
        Step(6);
        EXPECT_FALSE(B(2).blockProcess);
        EXPECT_TRUE(B(2)._button->interactable);
        EXPECT_FALSE(B(2).adButton->activeSelf()) << "a stock is left";
        Engine::Reset();
        Tweens::Install();
        Build();
    }
}

TEST_F(BoosterControllerTest, TheCooldownFillShowsTheSecondsLeftInThirtieths) {
    PrefStore::SetInt("Day", 3);
    auto t = Lay({3, 5});
    Tap(t[0]);
    Settle();
    ASSERT_TRUE(Press(BoosterController::kEraser));
    EXPECT_FLOAT_EQ(B(2).blocker->fillAmount, 1);
    // Second k of the block sets the fill to (31 - k) / 30: full after the first, 1/30 at the last.
    Step(0.5f);
    for (int k = 1; k <= 29; ++k) {
        Step(1);
        EXPECT_NEAR(B(2).blocker->fillAmount, (31 - k) / 30.f, 1e-5f) << "second " << k;
    }
    Step(1);
    EXPECT_NEAR(B(2).blocker->fillAmount, 1 / 30.f, 1e-5f);
    EXPECT_FALSE(B(2).blockProcess);
}

TEST_F(BoosterControllerTest, ADeniedUseCostsNothingAndLeavesOtherEffectsRunning) {
    PrefStore::SetInt("Day", 5);
    struct Case {
        const char* name;
        int id;
    };
    auto t = Lay({3, 5, 7, 8});
    // A Boomerang on an empty tray, an Eraser on an empty tray, a Shuffle while a re-deal runs.
    builder->shuffleProcess = true;
    for (const Case c : {Case{"Boomerang", 0}, Case{"Eraser", 2}, Case{"Shuffle", 1}}) {
        SCOPED_TRACE(c.name);
        PrefStore::SetInt(c.name, 1);
        B(c.id).InitBonus();
        EXPECT_TRUE(Press(c.id));
        EXPECT_EQ(PrefStore::GetInt(c.name), 1);
        EXPECT_EQ(B(c.id).amount, 1);
        EXPECT_FALSE(boostersCtl->vignette->gameObject.activeSelf());
        Step(0.1f);
        EXPECT_FALSE(B(c.id).blockProcess) << "the cooldown ends at its first check";
        EXPECT_TRUE(B(c.id)._button->interactable);
    }
    builder->shuffleProcess = false;

    // A real Eraser runs its effect; a denied Boomerang meanwhile does not stop it.
    Tap(t[0]);
    Settle();
    Ref<SpriteRenderer> sponge = GameObject::Create("EraserFX")->AddComponent<SpriteRenderer>();
    boostersCtl->eraser = sponge.get();
    ASSERT_TRUE(Press(BoosterController::kEraser));
    Step(0.8f);
    EXPECT_TRUE(Press(BoosterController::kBoomerang));  // the tray is empty by now: denied
    EXPECT_TRUE(sponge->gameObject.activeSelf());
    Step(1.5f);
    EXPECT_FALSE(sponge->gameObject.activeSelf()) << "the sponge went home and hid";
    EXPECT_TRUE(t[0]->erased);
}

TEST_F(BoosterControllerTest, AnEmptyStockDoesNotActAndAVideoUseLeavesTheStockAlone) {
    PrefStore::SetInt("Day", 4);
    PrefStore::SetInt("Boomerang", 0);
    auto t = Lay({3, 5});
    Tap(t[0]);
    Tap(t[1]);
    Settle();
    EXPECT_TRUE(B(0).adButton->activeSelf()) << "an empty stock offers a video";
    EXPECT_FALSE(Press(BoosterController::kBoomerang));
    EXPECT_EQ(TrayValues()[1], 5);

    boostersCtl->AdActivateBonus(BoosterController::kBoomerang);
    EXPECT_EQ(TrayValues()[1], 0) << "the video paid for one use";
    EXPECT_EQ(PrefStore::GetInt("Boomerang"), 0);
    EXPECT_EQ(B(0).amount, 0);
}

TEST_F(BoosterControllerTest, AVideoUseEndsARunningCooldownWithoutStartingAnother) {
    PrefStore::SetInt("Day", 3);
    auto t = Lay({3, 5, 6});
    for (int k : {0, 1, 2}) Tap(t[static_cast<size_t>(k)]);
    Settle();
    ASSERT_TRUE(Press(BoosterController::kBoomerang));
    ASSERT_TRUE(B(0).blockProcess);
    Step(2);
    boostersCtl->AdActivateBonus(BoosterController::kBoomerang);
    EXPECT_EQ(PrefStore::GetInt("Boomerang"), 1);
    Step(1.1f);
    EXPECT_FALSE(B(0).blockProcess);
    EXPECT_TRUE(B(0)._button->interactable);
}

TEST_F(BoosterControllerTest, TheContinueErasesForFree) {
    auto t = Lay({1, 2, 3, 4, 5, 6, 7, 8});
    for (int k = 0; k < 7; ++k) Tap(t[static_cast<size_t>(k)]);
    Settle();
    ASSERT_FALSE(MahjongController::gameActive) << "the full tray lost the stage";
    controller->ReviveGame();
    Step(2.5f);
    EXPECT_EQ(deck->emptySpaces, 3);
    EXPECT_EQ(PrefStore::GetInt("Eraser"), 2);
    EXPECT_EQ(bonus->spentRes[BonusType::BoosterEraser], 1);
}

TEST_F(BoosterControllerTest, ANewPlayersFirstReadWritesTheTwoBack) {
    PrefStore::DeleteKey("Shuffle");
    Lay({3});
    EXPECT_TRUE(PrefStore::HasKey("Shuffle"));
    EXPECT_EQ(PrefStore::GetInt("Shuffle"), 2);
    EXPECT_EQ(B(1).amountUI->text, "2");
}

// The first level after the tutorial: the pointed button is pressed twice in a row. The second
// press is refused, the tutorial goes on, and the tiles take taps again after the step.
TEST_F(BoosterControllerTest, ADoubleTapInTheBoosterTutorialLeavesTheLevelPlayable) {
    PrefStore::DeleteKey("TutorBoosterComplete");
    Engine::Reset();
    Tweens::Install();
    Build();
    auto t = Lay({3, 3, 5, 5, 6, 6, 7});
    Step(0.5f);
    EXPECT_TRUE(boostersCtl->tutorInProcess);
    EXPECT_FALSE(B(1).button->activeSelf()) << "the Shuffle shown over an empty tray";
    Tap(t[6]);
    Step(0.8f);
    EXPECT_TRUE(B(1).button->activeSelf()) << "the Shuffle is taught once a tile is in the tray";
    EXPECT_FALSE(t[0]->IsOpened()) << "frozen while the Shuffle is pointed at";
    Click(BoosterController::kShuffle);
    Click(BoosterController::kShuffle);
    EXPECT_FALSE(B(1)._button->interactable) << "locked until its step ends";
    EXPECT_EQ(PrefStore::GetInt("Shuffle"), 1) << "one use, the second press did nothing";
    Step(1);
    EXPECT_TRUE(t[0]->IsOpened());
    EXPECT_TRUE(B(1)._button->interactable);
    // Denied while the re-deal runs: refunded, the tutorial still waits for the stage's end.
    EXPECT_TRUE(Press(BoosterController::kShuffle));
    EXPECT_EQ(PrefStore::GetInt("Shuffle"), 1);
    EXPECT_TRUE(boostersCtl->tutorInProcess);
    Step(4);
    Tap(t[0]);
    EXPECT_EQ(TrayValues()[0], t[0]->value) << "tiles take taps after the Shuffle step";
}

}  // namespace

namespace {

TEST_F(BoosterControllerTest, ATileErasedBeforeALossCanBeTakenBackAfterTheContinue) {
    auto t = Lay({9, 1, 2, 3, 4, 5, 6, 7, 8});
    Tap(t[0]);
    Settle();
    ASSERT_TRUE(Press(BoosterController::kEraser));
    Step(1.5f);
    ASSERT_TRUE(t[0]->erased);
    for (int k = 1; k < 8; ++k) Tap(t[static_cast<size_t>(k)]);
    Settle();
    ASSERT_FALSE(MahjongController::gameActive);
    EXPECT_FALSE(t[0]->IsOpened()) << "the loss took every tap area";
    controller->ReviveGame();
    EXPECT_TRUE(t[0]->IsOpened());
    Step(2.5f);
    Tap(t[0]);
    EXPECT_FALSE(t[0]->erased);
}

}  // namespace

namespace {
class BoosterPurchaseTest : public BoosterScene {};

// A pack bought in the premium shop shows in the stocks at once, and the controller listens once per
// scene however often the stocks are set up again.
TEST_F(BoosterPurchaseTest, APremiumPackRecountsTheStocksOnceAndTheSceneTakesItsListenerAlong) {
    Lay({3, 5});
    Step(0.1f);
    const int listeners = MarketIAP::OnIAPPurchaseComplete.Count();
    EXPECT_GE(listeners, 1);
    PrefStore::SetInt("Shuffle", 7);
    MarketIAP::OnIAPPurchaseComplete.Invoke();
    EXPECT_EQ(B(1).amount, 7);
    EXPECT_EQ(B(1).amountUI->text, "7");
    EXPECT_EQ(MarketIAP::OnIAPPurchaseComplete.Count(), listeners) << "no listener added by the stocks' set-up";
}

TEST_F(BoosterPurchaseTest, TheTrayPausesWhileTheShopIsOpen) {
    auto t = Lay({4, 6});
    MarketIAP::OnSwitch.Invoke(true);
    EXPECT_TRUE(DeckContainer::paused);
    Tap(t[0]);
    EXPECT_EQ(TrayValues(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
    MarketIAP::OnSwitch.Invoke(false);
    EXPECT_FALSE(DeckContainer::paused);
    Tap(t[0]);
    EXPECT_EQ(TrayValues()[0], 4);
}
}  // namespace

namespace {
// A tile tapped as the booster tutorial begins, then the Shuffle pressed as soon as it shows, at
// any moment of its pointing step: the tiles never stay frozen.
TEST_F(BoosterControllerTest, AnEarlyTapAndShuffleInTheBoosterTutorialLeaveTheTilesPlayable) {
    for (float pressAfter : {0.05f, 0.15f, 0.25f, 0.35f, 0.5f, 1.f}) {
        SCOPED_TRACE(pressAfter);
        PrefStore::DeleteKey("TutorBoosterComplete");
        PrefStore::SetInt("Shuffle", 2);
        Tweens::Clear();
        Engine::Reset();
        Tweens::Install();
        Build();
        auto t = Lay({3, 3, 5, 5, 6, 6, 7, 7});
        Step(0.02f);
        Tap(t[0]);
        Step(0.3f);
        // As a finger lands: only on a shown button that takes taps.
        auto press = [this] {
            GameObject* b = B(BoosterController::kShuffle).button.get();
            Button* button = b ? b->GetComponent<Button>() : nullptr;
            if (button && b->activeInHierarchy() && button->IsInteractable()) button->onClick.Invoke();
        };
        Step(pressAfter);
        press();
        Step(0.1f);
        press();
        Step(6);
        int open = 0;
        for (size_t k = 1; k < t.size(); ++k)
            if (t[k] && t[k]->IsOpened()) ++open;
        EXPECT_GT(open, 0) << "every tile on the field is frozen";
    }
}
}  // namespace

namespace {
// A Shuffle with erased tiles under the tray, a tile sent back by the Boomerang and tiles in the
// tray: the tray's faces stay as they are and every face on the board still makes whole triples.
TEST_F(BoosterControllerTest, AShuffleAfterAnEraseKeepsTheHeldFacesAndWholeTriples) {
    auto t = Lay({4, 6, 8, 5, 4, 4, 6, 6, 8, 8, 5, 5});
    for (int k : {0, 1, 2}) Tap(t[static_cast<size_t>(k)]);
    Settle();
    ASSERT_TRUE(Press(BoosterController::kEraser));
    Step(1.5f);
    ASSERT_TRUE(t[0]->erased && t[1]->erased && t[2]->erased);
    Tap(t[2]);  // back from its stack
    Tap(t[3]);
    Tap(t[4]);
    Settle();
    ASSERT_TRUE(Press(BoosterController::kBoomerang));
    Step(3);
    Tap(t[5]);
    Settle();
    const std::vector<int> tray = TrayValues();
    ASSERT_TRUE(Press(BoosterController::kShuffle));
    Step(4);
    EXPECT_EQ(TrayValues(), tray) << "a tray tile's face was dealt again";
    std::map<int, int> count;
    for (auto& child : field->transform.children())
        if (auto* tile = child->GetComponent<Tile>()) ++count[tile->value];
    for (auto& [face, n] : count) EXPECT_EQ(n % 3, 0) << "face " << face << " is left without its triple";
}
}  // namespace

namespace {
// Tiles taken into the tray before the booster tutorial points at the Shuffle, then the Shuffle: when
// its step ends the field opens again and the tray's tiles stay closed, so a tap on one does nothing.
TEST_F(BoosterControllerTest, TheTutorialsFreezeEndsWithTheTraysTilesStillClosed) {
    PrefStore::DeleteKey("TutorBoosterComplete");
    Tweens::Clear();
    Engine::Reset();
    Tweens::Install();
    Build();
    auto t = Lay({3, 5, 6, 3, 5, 6, 7, 7, 7});
    Step(0.2f);
    for (int k : {0, 1, 2}) {
        Tap(t[static_cast<size_t>(k)]);
        Step(0.1f);
    }
    Step(0.6f);
    Click(BoosterController::kShuffle);
    Step(5);
    for (int k : {0, 1, 2}) EXPECT_FALSE(t[static_cast<size_t>(k)]->IsOpened()) << "tray tile " << k << " takes taps";
    int open = 0;
    for (size_t k = 3; k < t.size(); ++k) open += t[k]->IsOpened();
    EXPECT_GT(open, 0) << "the field stayed frozen";
}
}  // namespace
