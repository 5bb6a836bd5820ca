// The prize wheels: the shared turn at any frame rate, the affection wheel in the townsfolk album and
// the reward casket with its gift wheel, in the real cafe scene.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "ads/RewardButton.h"
#include "cafe/CafeScene.h"
#include "engine/audio/Audio.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "goals/CasketRoulette.h"
#include "goals/RewardCasket.h"
#include "goals/Roulette.h"
#include "goals/WheelSpin.h"
#include "shell/AudioManager.h"
#include "shell/Bonus.h"
#include "shell/BoosterStock.h"
#include "shell/PrefKeys.h"
#include "townsfolk/ClientsAffection.h"
#include "townsfolk/Records.h"

namespace {
const WheelSpin::Curve kEaseOut = {{0, 3.6f}, {0.55f, 2.4f}, {0.8f, 1.3f}, {0.93f, 0.65f}, {1, 0.4f}};

// Seconds a whole turn takes at `fps`, and the angle it rests on.
struct Turned {
    float seconds;
    float angle;
};
Turned TurnAt(float fps, const WheelSpin::Curve& curve, float maxDuration = 9) {
    WheelSpin spin(WheelSpin::TargetAngle(56, 1, 3), &curve, 0.1f, 0.02f, maxDuration);
    const float dt = 1 / fps;
    int frames = 0;
    while (spin.Step(dt) && frames < 100000) ++frames;
    return {static_cast<float>(frames + 1) * dt, spin.angle()};
}

TEST(WheelSpinTest, ASpinLastsTheSameAtAnyFrameRateAndRestsOnItsSlot) {
    const Turned reference = TurnAt(60, kEaseOut);
    EXPECT_GT(reference.seconds, 3);
    EXPECT_LT(reference.seconds, 8);
    for (float fps : {30.f, 60.f, 144.f}) {
        SCOPED_TRACE(fps);
        const Turned t = TurnAt(fps, kEaseOut);
        // Within one frame of the slowest rate.
        EXPECT_NEAR(t.seconds, reference.seconds, 1.f / 30);
        EXPECT_FLOAT_EQ(t.angle, (56 + 8 + 3) * 45.f);
        EXPECT_FLOAT_EQ(std::fmod(t.angle, 360.f), 3 * 45.f);
    }
}

TEST(WheelSpinTest, ACurveThatSagsToNothingStillEndsInTime) {
    struct Case {
        const char* name;
        WheelSpin::Curve curve;
    };
    const Case cases[] = {
        {"reaches zero halfway", {{0, 3}, {0.5f, 0}, {1, 0}}},
        {"zero throughout", {{0, 0}, {1, 0}}},
        {"negative", {{0, -1}, {1, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (float fps : {30.f, 144.f}) {
            const Turned t = TurnAt(fps, c.curve, 9);
            EXPECT_LE(t.seconds, 9 + 1 / fps);
            EXPECT_FLOAT_EQ(t.angle, (56 + 8 + 3) * 45.f);
        }
    }
}

class WheelsTest : public CafeScene {
protected:
    void SetUp() override {
        CafeScene::SetUp();
        PrefStore::SetInt(PrefKeys::Day, 4);
        AdManager::connectivityAnswer = false;
        Build();
        records = ClientsAffection::Instance;
        roulette = Find<Roulette>("Overlay/AffectionRoulette/Roulette");
        casket = Find<RewardCasket>("Overlay/MorningScreen/RewardCasket");
        gift = Find<CasketRoulette>("Overlay/CasketRoulette");
        album = Find<ClientsPanel>("Overlay/ClientsPanel");
        ASSERT_TRUE(records && roulette && casket && gift && album);
    }

    // By path from a root, through inactive objects too (the wheels' panels wait hidden).
    template <class T>
    static T* Find(const std::string& path) {
        const size_t cut = path.find('/');
        GameObject* root = Named(path.substr(0, cut));
        Transform* t = root ? root->transform.Find(path.substr(cut + 1)) : nullptr;
        return t ? t->gameObject.GetComponent<T>() : nullptr;
    }
    static void Run(float seconds, float fps = 60) {
        for (int i = 0; i < static_cast<int>(seconds * fps); ++i) Engine::Frame(1 / fps);
    }
    void Points(const std::string& name, int points) {
        Records* r = records->Find(name);
        ASSERT_TRUE(r);
        r->Affection = points;
        r->readyToTalk = false;
    }
    std::vector<std::string> Faces() const {
        std::vector<std::string> names;
        for (const auto& p : roulette->portraits) names.push_back(p && p->sprite ? p->sprite->name : "");
        return names;
    }
    // The affection wheel spun as its video's reward pays; seconds until the wheel came to rest.
    float SpinAfterVideo(float fps) {
        roulette->OpenRoulette();
        Run(0.8f, fps);
        roulette->rewardButton->OnAdWatched();
        float seconds = 0;
        float last = -1;
        // The wheel rests once its angle stops changing.
        while (seconds < 20) {
            Engine::Frame(1 / fps);
            seconds += 1 / fps;
            const float angle = roulette->rotatingPoint->transform.localEulerAngles.z;
            if (angle == last && angle > 0) break;
            last = angle;
        }
        return seconds - 1 / fps;
    }

    ClientsAffection* records = nullptr;
    Roulette* roulette = nullptr;
    RewardCasket* casket = nullptr;
    CasketRoulette* gift = nullptr;
    ClientsPanel* album = nullptr;
};

TEST_F(WheelsTest, NobodyToOfferShowsTheCoverAndNoSpin) {
    // Unmet, waiting to talk, or with every heart: none can be offered.
    Points("ClientAtlas_1", 300);
    Points("ClientAtlas_2", 150);
    records->Find("ClientAtlas_2")->readyToTalk = true;
    roulette->OpenRoulette();
    Run(1);
    EXPECT_FLOAT_EQ(roulette->rouletteBlockedPan->alpha, 1);
    EXPECT_FLOAT_EQ(roulette->rouletteActivator->alpha, 0);
    EXPECT_FALSE(roulette->rouletteActivator->interactable);

    // Someone met who can grow fonder lifts the cover.
    Points("ClientAtlas_4", 30);
    roulette->TryInit();
    EXPECT_FLOAT_EQ(roulette->rouletteBlockedPan->alpha, 0);
    EXPECT_FLOAT_EQ(roulette->rouletteActivator->alpha, 1);
    EXPECT_TRUE(roulette->rouletteActivator->interactable);
}

TEST_F(WheelsTest, TheWinnerReachesTheirNextHeartAndTheAlbumShowsIt) {
    Points("ClientAtlas_2", 40);
    Points("ClientAtlas_5", 100);
    roulette->OpenRoulette();
    Run(1);
    EXPECT_EQ(Faces(), (std::vector<std::string>{"ClientAtlas_2", "ClientAtlas_5", "ClientAtlas_2", "ClientAtlas_5",
                                                 "ClientAtlas_2", "ClientAtlas_5", "ClientAtlas_2", "ClientAtlas_5"}));
    SpinAfterVideo(60);
    const int winner = roulette->winner;
    EXPECT_FLOAT_EQ(std::fmod(roulette->rotatingPoint->transform.localEulerAngles.z, 360.f), winner * 45.f);
    const std::string name = winner % 2 == 0 ? "ClientAtlas_2" : "ClientAtlas_5";
    EXPECT_EQ(roulette->winnerName, name);
    // 40 + 61 = 101; at 100 the gain of 101 is held to a heart: 200.
    EXPECT_EQ(records->GetClientAffection(name), winner % 2 == 0 ? 101 : 200);
    EXPECT_TRUE(records->GetClientTalkable(name));
    EXPECT_TRUE(album->roulerUsed);
    Run(3);
    EXPECT_TRUE(album->IsDisplaying());
    EXPECT_FALSE(roulette->panel()->activeSelf());
    // A forced display leaves the day's own display to come.
    EXPECT_FALSE(album->shown);
}

// Both wheels tick as they turn and ring when they stop: the effects the game's list plays.
TEST_F(WheelsTest, TheWheelsTickAsTheyTurnAndRingWhenTheyStop) {
    ASSERT_TRUE(Audio::Init(TILECAFE_SOURCE_CONTENT, AudioOutput::Recording));
    AudioManager::Ensure();
    Points("ClientAtlas_2", 40);
    Points("ClientAtlas_5", 100);
    struct Case {
        const char* wheel;
        std::function<void()> spin;
    };
    const Case cases[] = {
        {"the affection wheel", [&] { SpinAfterVideo(60); }},
        {"the gift wheel",
         [&] {
             PrefStore::SetInt(PrefKeys::rewardedCouter, 3);
             gift->OpenRoulette();
             Run(0.8f);
             gift->StartSpin();
             Run(10);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wheel);
        const uint64_t since = Audio::Events().empty() ? 0 : Audio::Events().back().seq;
        c.spin();
        int ticks = 0, wins = 0;
        for (const AudioEvent& e : Audio::Events(since)) {
            ticks += e.name == "RouletteTick";
            wins += e.name == "RouletteWin";
        }
        EXPECT_GT(ticks, 5);
        EXPECT_EQ(wins, 1);
        Run(4);
    }
    Audio::Shutdown();
}

TEST_F(WheelsTest, PackTownsfolkWinThePrizeThemselves) {
    // The prize goes by name: "ClientAtlas_" + the number after the last "_" would pay a base
    // townsperson (or nobody) instead.
    struct Row {
        const char* name;
        int number;
    };
    const Row rows[] = {{"ClientPackRoyal_1", 1}, {"VisitorMayor", -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        records->AddClient(row.name);
        sm->additionalСlientsSprites.push_back(Sprites::Get(row.name));
        Points(row.name, 150);
        Points("ClientAtlas_1", 0);
        SpinAfterVideo(60);
        EXPECT_EQ(roulette->winnerName, row.name);
        EXPECT_EQ(roulette->winnerId, row.number);
        EXPECT_EQ(records->GetClientAffection(row.name), 201);
        EXPECT_EQ(records->GetClientAffection("ClientAtlas_1"), 0);
        Run(4);
        ASSERT_FALSE(roulette->spinning());
    }
}

TEST_F(WheelsTest, TheAffectionWheelTurnsAsLongAtThirtySixtyAndAHundredFortyFourFrames) {
    for (const char* name : {"ClientAtlas_3", "ClientAtlas_6", "ClientAtlas_8"}) Points(name, 10);
    std::vector<float> seconds;
    for (float fps : {30.f, 60.f, 144.f}) {
        seconds.push_back(SpinAfterVideo(fps));
        Run(4, fps);
        ASSERT_FALSE(roulette->spinning());
        // The winner has a heart to talk about now; the next spin draws from the others.
        for (const char* name : {"ClientAtlas_3", "ClientAtlas_6", "ClientAtlas_8"}) Points(name, 10);
    }
    EXPECT_GT(seconds[0], 3);
    EXPECT_NEAR(seconds[1], seconds[0], 0.1f);
    EXPECT_NEAR(seconds[2], seconds[0], 0.1f);
}

TEST_F(WheelsTest, FiveGiftsWrapOntoEightSlotsAndTheSlotShownIsTheSlotPaid) {
    ASSERT_EQ(gift->bonuses.size(), 5u);
    gift->OpenRoulette();
    Run(1);
    for (size_t k = 0; k < gift->portraits.size(); ++k) {
        SCOPED_TRACE(k);
        const Bonus* b = gift->bonuses[k % 5];
        EXPECT_EQ(gift->portraits[k]->sprite, b->image);
        EXPECT_EQ(gift->portraitTexts[k]->text, CasketRoulette::ValueText(b->bonusValue));
    }
    // Spins until the wheel stops on one of the wrapped slots 5, 6, 7.
    bool wrapped = false;
    for (uint64_t seed = 1; seed < 40 && !wrapped; ++seed) {
        Random::InitState(seed);
        PrefStore::SetInt(PrefKeys::rewardedCouter, 3);
        gift->OpenRoulette();
        Run(0.8f);
        const int coins = Coins(), gems = Wallet::Instance->gems;
        const int boomerangs = ReadBoosterStock(PrefKeys::Boomerang);
        gift->StartSpin();
        Run(0.1f);
        const Bonus* shown = gift->bonuses[static_cast<size_t>(gift->winner) % 5];
        EXPECT_EQ(gift->winnerId, shown);
        // Paid as the spin starts, before the casket empties: quitting during the spin keeps both.
        EXPECT_EQ(PrefStore::GetInt(PrefKeys::rewardedCouter, -1), 0);
        const int n = shown->Amount();
        EXPECT_EQ(Coins(), coins + (shown->bonusType == BonusType::CurrencyCoins ? n : 0));
        EXPECT_EQ(Wallet::Instance->gems, gems + (shown->bonusType == BonusType::CurrencyGems ? n : 0));
        EXPECT_EQ(ReadBoosterStock(PrefKeys::Boomerang),
                  boomerangs + (shown->bonusType == BonusType::BoosterBoomerang ? n : 0));
        wrapped = gift->winner >= 5;
        Run(10);
        EXPECT_FALSE(gift->spinning());
        EXPECT_FALSE(gift->panel->activeSelf());
        EXPECT_EQ(gift->animateText->text, CasketRoulette::PrizeText(*shown));
        // Nothing more at the prize display.
        EXPECT_EQ(Coins(), coins + (shown->bonusType == BonusType::CurrencyCoins ? n : 0));
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(WheelsTest, TheCasketFillsWithVideosAndOpensTheWheelWhenFull) {
    ASSERT_EQ(casket->progressCounter.size(), 3u);
    auto filledMarks = [this] {
        int n = 0;
        for (const auto& s : casket->progressCounter) n += s->transform.Find("Filled")->gameObject.activeSelf() ? 1 : 0;
        return n;
    };
    PrefStore::SetInt(PrefKeys::rewardedCouter, 2);
    casket->CountRewarded();
    EXPECT_EQ(filledMarks(), 2);
    casket->ClickOnCasket();
    EXPECT_TRUE(casket->infoShown);
    casket->ClickOnCasket();
    EXPECT_FALSE(casket->infoShown);
    EXPECT_FALSE(gift->panel->activeSelf());

    // A rewarded video watched anywhere counts.
    AdManager::Instance->setRewardedCouter(3);
    AdManager::Instance->OnRewardedPlayed.Invoke();
    EXPECT_EQ(filledMarks(), 3);
    EXPECT_TRUE(casket->readyMark->activeSelf());
    casket->ClickOnCasket();
    EXPECT_TRUE(gift->panel->activeSelf());
    Run(1);
    gift->StartSpin();
    Run(0.1f);
    EXPECT_EQ(filledMarks(), 0);
    EXPECT_FALSE(casket->readyMark->activeSelf());
}
}  // namespace

// The prize amounts read upright at rest and while the wheel turns, and a prize paid at the spin's
// start shows on the wallet only once the wheel has stopped on it.
TEST_F(WheelsTest, GiftLabelsStayUprightAndThePrizeShowsOnTheWalletWhenTheWheelStops) {
    auto uprightAll = [this] {
        for (const auto& t : gift->portraitTexts) {
            const float z = std::fmod(std::fabs(t->transform.eulerAngles().z) + 0.5f, 360.f) - 0.5f;
            if (std::fabs(z) > 0.5f) return false;
        }
        return true;
    };
    const Bonus* gemPrize = nullptr;
    for (const Bonus* b : gift->bonuses)
        if (b->bonusType == BonusType::CurrencyGems) gemPrize = b;
    ASSERT_NE(gemPrize, nullptr);
    gift->bonuses = {gemPrize};  // every slot a gem prize
    PrefStore::SetInt(PrefKeys::rewardedCouter, 3);
    gift->OpenRoulette();
    Run(0.8f);
    EXPECT_TRUE(uprightAll()) << "labels tilted with their wedges at rest";
    const std::string shownBefore = Wallet::Instance->GemsPan->text;
    const int gems = Wallet::Instance->gems;
    gift->StartSpin();
    for (int k = 0; k < 10; ++k) {
        Run(0.3f);
        if (!gift->spinning()) break;
        EXPECT_TRUE(uprightAll()) << "labels turned with the wheel at " << k;
        if (gift->panel->activeSelf() && gift->rotatingPoint->transform.localEulerAngles.z > 0 && k < 5) {
            EXPECT_EQ(Wallet::Instance->GemsPan->text, shownBefore) << "gems shown before the wheel stopped";
        }
    }
    EXPECT_EQ(Wallet::Instance->gems, gems + gemPrize->Amount()) << "paid at the start";
    Run(10);
    EXPECT_EQ(Wallet::Instance->GemsPan->text, Wallet::CounterText(gems + gemPrize->Amount()));
}
