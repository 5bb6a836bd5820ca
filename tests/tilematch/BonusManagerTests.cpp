/*
 * Drives the bonus meter by firing the tray's triple event directly, with no tiles matched, then
 * checks its level and the rewards won. Each triple is worth a quarter of the meter, and a full
 * meter grants one reward and starts again from zero. Further tests cover claiming the rewards,
 * gems spent on a continue, and the shuffling of the reward list.
 */
#include "BoosterScene.h"
#include "engine/tween/Tween.h"

namespace {

class BonusManagerTest : public BoosterScene {
protected:
    // `n` cleared triples, each heard as the tray announces it.
    void Triples(int n, bool sameFrame = false) {
        for (int k = 0; k < n; ++k) {
            DeckContainer::OnComboCheckEnded.Invoke();
            if (!sameFrame) Step(0.5f);
        }
        // With `sameFrame` the loop runs no frame at all, so this wait is what lets the queued
        // fills play out before the caller checks.
        Step(2);
    }
};

TEST_F(BonusManagerTest, FourTriplesWinARewardAndThreeDoNot) {
    Lay({1});
    Triples(3);
    EXPECT_TRUE(bonus->bonusesGained.empty());
    EXPECT_NEAR(bonus->Value(), 0.75f, 1e-4f);
    Triples(1);
    ASSERT_EQ(bonus->bonusesGained.size(), 1u);
    EXPECT_NEAR(bonus->Value(), 0, 1e-4f);
    // A won reward leaves the pool: two are left, and the front one is next.
    EXPECT_EQ(bonus->bonuses.size(), 2u);
    EXPECT_EQ(bonus->NextReward(), bonus->bonuses.front());
}

TEST_F(BonusManagerTest, TriplesClearingTogetherAreQueuedNotLost) {
    Lay({1});
    Triples(4, true);
    EXPECT_EQ(bonus->bonusesGained.size(), 1u) << "four quarters in one frame fill the meter once";
    EXPECT_NEAR(bonus->Value(), 0, 1e-4f);
    // Five quarters on an empty meter make 1.25: a second reward, with 0.25 left over.
    Triples(5, true);
    EXPECT_EQ(bonus->bonusesGained.size(), 2u);
    EXPECT_NEAR(bonus->Value(), 0.25f, 1e-4f);
    EXPECT_EQ(bonus->PendingFills(), 0);
}

TEST_F(BonusManagerTest, ThreeRewardsWithFiveFillsGrantThree) {
    Lay({1});
    // 20 quarters fill the meter five times, but the pool runs out after three rewards.
    Triples(20);
    EXPECT_EQ(bonus->bonusesGained.size(), 3u);
    bonus->ClaimReward();
    EXPECT_EQ(PrefStore::GetInt("BonusCoins"), 10);
    EXPECT_EQ(PrefStore::GetInt("BonusGems"), 2);
    for (const char* key : {"Boomerang", "Shuffle", "Eraser"}) EXPECT_EQ(PrefStore::GetInt(key), 3) << key;
    EXPECT_FLOAT_EQ(bonus->gainedRes[BonusType::CurrencyCoins], 10);
    EXPECT_FLOAT_EQ(bonus->gainedRes[BonusType::BoosterEach], 1);
}

TEST_F(BonusManagerTest, GemContinueIsCountedThoughTheStageIsOver) {
    auto t = Lay({1, 2, 3, 4, 5, 6, 7, 8});
    for (int k = 0; k < 7; ++k) Tap(t[static_cast<size_t>(k)]);
    Settle();
    ASSERT_FALSE(MahjongController::gameActive);
    MahjongFail::OnRevive.Invoke(true);
    MahjongFail::OnRevive.Invoke(false);
    EXPECT_FLOAT_EQ(bonus->spentRes[BonusType::CurrencyGems], 10);
}

TEST_F(BonusManagerTest, AShuffledListIsAPermutation) {
    std::vector<const Bonus*> list = meterRewards;
    for (int k = 0; k < 10; ++k) {
        BonusManager::Shuffle(list);
        std::vector<const Bonus*> sorted = list, original = meterRewards;
        // Sorting both lists by pointer removes the order, so a lost or doubled reward shows as a
        // difference.
        std::sort(sorted.begin(), sorted.end());
        std::sort(original.begin(), original.end());
        EXPECT_EQ(sorted, original);
    }
}

}  // namespace
