/*
 * Loses a stage on a small layout and checks what the two continues of the fail panel cost, when
 * they report a revive and whether play goes on. BuildLevel joins the level manager, wallet, bonus
 * meter and panel to the scene's controller; LoseStage waits for play to begin, ends it as lost
 * and gives the panel a second to open. The continue tests then press a button twice and compare
 * the revive events, the saved gems or video outcome, and the game state. They build the scene
 * again for each case, while the last test checks that a lost level saves no bonus.
 */
#include "BoosterScene.h"
#include "ads/AdManager.h"
#include "ads/HouseAdService.h"
#include "ads/Orbly.h"
#include "shell/Wallet.h"

namespace {

constexpr const char* kSmall = R"({"fields":[{"rows":[{"items":[1,0,1,0,1]}]}]})";

// A whole level on a three-tile layout, with the fail panel and a wallet as the scene has them.
class MahjongFailTest : public BoosterScene {
protected:
    void BuildLevel(int gems) {
        PrefStore::SetInt("Gems", gems);
        PrefStore::SetInt("Day", 8);
        WriteLayouts(kSmall, kSmall);
        Engine::BuildScope scope;
        wallet = GameObject::Create("Wallet")->AddComponent<Wallet>();
        manager = field->AddComponent<MahjongGameManager>();
        panel = GameObject::Create("FailPanel");
        GameObject* counter = GameObject::Create("GemsWallet", &panel->transform);
        GameObject::Create("Amount", &counter->transform)->AddComponent<Text>();
        fail = panel->AddComponent<MahjongFail>();
        fail->gemsWallet = counter;
        fail->outOfGems = GameObject::Create("OutOfGems", &panel->transform);
        // Hidden from the start, so that LoseStage finding it active proves that the loss opened
        // it.
        panel->SetActive(false);
        MahjongGameManager::Parts parts = BareManagerParts(panel);
        parts.bonusManager = bonus;
        manager->Bind(parts);
        // The flag tells the two continues apart: true for one paid with gems, false for one
        // earned by a video.
        onRevive = MahjongFail::OnRevive.Add([this](bool paid) { revives.push_back(paid); });
    }
    void LoseStage() {
        ASSERT_TRUE(StepUntil([] { return MahjongController::gameActive; }, 20));
        controller->EndGame(false);
        Step(1);
        ASSERT_TRUE(panel->activeSelf());
    }

    Wallet* wallet = nullptr;
    MahjongGameManager* manager = nullptr;
    GameObject* panel = nullptr;
    MahjongFail* fail = nullptr;
    std::vector<bool> revives;
    Connection onRevive;
};

TEST_F(MahjongFailTest, TenGemsPayTheContinueAndNineDoNot) {
    struct Case {
        int gems, left;
        bool continued;
    };
    // The price is 10: a balance of 10 goes to 0 and play resumes, while 9 stays whole and the
    // panel stays open.
    for (const Case c : {Case{10, 0, true}, Case{9, 9, false}}) {
        SCOPED_TRACE(c.gems);
        revives.clear();
        BuildLevel(c.gems);
        LoseStage();
        fail->PaidContinueButton();
        fail->PaidContinueButton();  // a double tap starts one attempt
        EXPECT_EQ(PrefStore::GetInt("Gems"), c.left);
        EXPECT_EQ(wallet->gems, c.left);
        EXPECT_EQ(revives, c.continued ? std::vector<bool>{true} : std::vector<bool>{});
        Step(3);
        EXPECT_EQ(MahjongController::gameActive, c.continued);
        EXPECT_EQ(panel->activeSelf(), !c.continued);
        // The wallet's next save keeps the payment.
        wallet->ChangeCoin(5, false);
        EXPECT_EQ(PrefStore::GetInt("Gems"), c.left);
        EXPECT_FLOAT_EQ(bonus->spentRes[BonusType::CurrencyGems], c.continued ? 10.f : 0.f);
        Engine::Reset();
        Tweens::Install();
        // This wipes the tutorial keys along with the saved gems and day, so those two are stored
        // again before Build.
        PrefStore::DeleteAll();
        PrefStore::SetInt("TutorComplete", 1);
        PrefStore::SetInt("TutorBoosterComplete", 1);
        Build();
    }
}

// The video continue through the ad manager over the house-ad service.
TEST_F(MahjongFailTest, OnlyAWatchedVideoContinuesAndTimeRunsAfterAnyVideo) {
    struct Case {
        const char* name;
        HouseAdService::Next next;
        bool continued;
    };
    const Case cases[] = {{"watched", HouseAdService::Next::Complete, true},
                          {"skipped", HouseAdService::Next::Close, false},
                          {"failed", HouseAdService::Next::Fail, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        revives.clear();
        Orbly::Initialize();
        AdManager::connectivityAnswer = true;
        AdManager* ads = AdManager::Ensure();
        BuildLevel(0);
        LoseStage();
        ASSERT_TRUE(
            StepUntil([ads] { return ads->IsRewardedReady() && Orbly::IsAdAvailable(Orbly::AdType::RewardedVideo); },
                      5));
        // The outcome must be chosen before the button asks for the video, and after the wait
        // above has found one ready.
        dynamic_cast<HouseAdService&>(Orbly::Service()).SetNext(c.next);
        fail->FreeContinueButton();
        fail->FreeContinueButton();  // a double tap asks for one video
        EXPECT_TRUE(revives.empty()) << "nothing is reported before the video has rewarded";
        ASSERT_TRUE(StepUntil([ads] { return !ads->busy(); }, 5));
        Step(3);
        EXPECT_EQ(revives, c.continued ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_EQ(MahjongController::gameActive, c.continued);
        EXPECT_FLOAT_EQ(Time::timeScale, 1);
        EXPECT_EQ(panel->activeSelf(), !c.continued);
        if (!c.continued) {
            EXPECT_FALSE(fail->Busy()) << "the panel takes taps again";
        }
        // Saved keys are kept between these cases; BuildLevel(0) writes Gems and Day afresh for
        // the next one.
        Engine::Reset();
        Tweens::Install();
        Build();
    }
}

TEST_F(MahjongFailTest, ALostLevelGrantsNothingTheMeterWon) {
    BuildLevel(0);
    ASSERT_TRUE(StepUntil([] { return MahjongController::gameActive; }, 20));
    for (int k = 0; k < 4; ++k) DeckContainer::OnComboCheckEnded.Invoke();
    Step(2);
    // With no bonus won, the unchanged keys below would prove nothing.
    ASSERT_EQ(bonus->bonusesGained.size(), 1u);
    controller->EndGame(false);
    Step(3);
    for (const char* key : {"BonusCoins", "BonusGems"}) EXPECT_EQ(PrefStore::GetInt(key), 0) << key;
    // The stock of each booster is 2 before any is won or used, so a granted one would show as a
    // higher number.
    for (const char* key : {"Boomerang", "Shuffle", "Eraser"}) EXPECT_EQ(PrefStore::GetInt(key), 2) << key;
    // The default of -1 separates a stored 0 from a key that was never written.
    EXPECT_EQ(PrefStore::GetInt("MahjongCompleted", -1), 0);
}

}  // namespace
