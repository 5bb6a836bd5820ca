/*
 * Checks the coin and gem balances, the counters that show them, pending winnings, booster stocks
 * and behaviour at the int limits. A test usually writes saved values, creates a Wallet, lets one
 * frame run its Start, changes the balances and then compares the wallet's fields, the store, the
 * counter texts and the analytics reports. Engine::Reset between cases drops the objects but keeps
 * the store, so each case sets or deletes the keys it depends on.
 */
#include <limits>
#include <vector>

#include "ShellScene.h"
#include "analytics/AnalyticsOutbox.h"
#include "engine/ui/Text.h"
#include "shell/Bonus.h"
#include "shell/CheatPanel.h"
#include "shell/Wallet.h"

namespace {
struct WalletScene : ShellScene {
    // Without counters the two text fields stay unset, as in a scene that shows no balance. They
    // are attached before the frame runs because Start treats pending winnings differently when
    // they are there.
    Wallet* MakeWallet(bool counters) {
        GameObject* g = GameObject::Create("Wallet");
        Wallet* w = g->AddComponent<Wallet>();
        if (counters) {
            w->CoinsPan = GameObject::Create("Coins", &g->transform)->AddComponent<Text>();
            w->GemsPan = GameObject::Create("Gems", &g->transform)->AddComponent<Text>();
        }
        Step();  // Start: InitializeResourсes
        return w;
    }
    static int Rewards(const std::string& type) {
        int n = 0;
        for (auto& r : AnalyticsOutbox::Instance().Reports())
            if (r.name == "Mahjong_reward" && r.params["reward_type"] == type) ++n;
        return n;
    }
};
}  // namespace

TEST_F(WalletScene, CounterJumpsOrCountsUpInTenSteps) {
    struct Case {
        int from, added;
        const char* shown;
        int distinctTexts;
    };
    // Changes of 5 and 6 jump in one go, while 10 counts one by one: 990 passes through 991 to
    // 1000, ten texts. 1000 is still written in full and 1001 becomes 1.0K. Adding 1234 jumps
    // straight to its short form.
    const Case cases[] = {
        {0, 5, "5", 1}, {0, 10, "10", 10}, {990, 10, "1000", 10}, {995, 6, "1.0K", 1}, {0, 1234, "1.2K", 1}};
    for (const auto& c : cases) {
        PrefStore::SetInt("Coins", c.from);
        Wallet* w = MakeWallet(true);
        // The list opens with the start text, which the count below subtracts again.
        std::vector<std::string> seen{w->CoinsPan->text};
        w->ChangeCoin(c.added, false);
        for (int i = 0; i < 40; ++i) {
            // Looking before each step also catches a text that ChangeCoin sets at once. Only
            // changes are kept, so a counter at rest adds nothing.
            if (seen.empty() || seen.back() != w->CoinsPan->text) seen.push_back(w->CoinsPan->text);
            Step();
        }
        EXPECT_EQ(w->CoinsPan->text, c.shown) << c.from << "+" << c.added;
        EXPECT_EQ(static_cast<int>(seen.size()) - 1, c.distinctTexts)
            << c.from << "+" << c.added;  // minus the start text
        Engine::Reset();
    }
}

TEST_F(WalletScene, StartCreatesMissingBalancesAndCreditsPendingWinningsOnlyWithCounters) {
    PrefStore::SetInt("Day", 3);
    PrefStore::SetInt("BonusCoins", 25);
    PrefStore::SetInt("BonusGems", 2);
    Wallet* w = MakeWallet(true);
    EXPECT_EQ(w->coins, 25);
    EXPECT_EQ(w->gems, 2);
    // The balances had no saved value, so 0 + 25 is stored as 25. The pending amount goes to 0, or
    // the next start would credit it again.
    EXPECT_EQ(PrefStore::GetInt("Coins", -1), 25);
    EXPECT_EQ(PrefStore::GetInt("BonusCoins", -1), 0);

    Engine::Reset();
    // The store still holds 25 coins from the first wallet; crediting the new 40 would give 65.
    PrefStore::SetInt("BonusCoins", 40);
    Wallet* bare = MakeWallet(false);
    EXPECT_EQ(bare->coins, 25);  // dropped, as a scene without counters does
    EXPECT_EQ(PrefStore::GetInt("BonusCoins", -1), 0);
}

// Two wallets in one scene, one half on screen at a time (the first-time tutorial's cafe and tile
// games): a change through the hidden one, or a count cut short by hiding, still shows what was saved.
TEST_F(WalletScene, EveryCounterShowsTheSavedBalanceWhenItIsOnScreen) {
    // The amounts cover the three ways a counter moves: a jump by 5, a count by 50 and a jump to
    // the short form by 1500.
    for (int added : {5, 50, 1500}) {
        SCOPED_TRACE(added);
        // Clears the log so that the check at the end of the pass sees only this pass.
        Log::ClearHistory();
        Wallet* first = MakeWallet(true);  // the scene's Instance
        Wallet* second = MakeWallet(true);
        ASSERT_EQ(Wallet::Instance.get(), first);
        // Compares both counters with the saved balances, written by the wallet's own CounterText,
        // so this checks which number is shown and not how it is formatted.
        auto shows = [](const Wallet* w) {
            return w->CoinsPan->text == Wallet::CounterText(PrefStore::GetInt("Coins")) &&
                   w->GemsPan->text == Wallet::CounterText(PrefStore::GetInt("Gems"));
        };

        first->gameObject.SetActive(false);
        Wallet::Instance->ChangeCoin(added, true);  // a purchase while the other half shows
        Wallet::Instance->ChangeGems(added, true);
        Step(40);
        EXPECT_TRUE(shows(second)) << second->CoinsPan->text;
        EXPECT_EQ(second->coins, PrefStore::GetInt("Coins"));

        second->ChangeCoin(added, false);
        Step(4);  // a count has begun when its half goes
        second->gameObject.SetActive(false);
        first->gameObject.SetActive(true);
        // The first wallet was hidden during the second change and must catch up within one frame
        // of being shown again.
        Step();
        EXPECT_TRUE(shows(first)) << first->CoinsPan->text;
        second->gameObject.SetActive(true);
        Step();
        EXPECT_TRUE(shows(second)) << second->CoinsPan->text;
        // Such a log line would mean that a count was started on a hidden wallet.
        EXPECT_EQ(Log::CountContaining("routine not started"), 0);
        // The reset leaves the store alone, so it is emptied here and the next amount starts from
        // zero.
        PrefStore::DeleteAll();
        Engine::Reset();
    }
}

TEST_F(WalletScene, SetCurrencyAddsTheSignedAmountAndAnnouncesIt) {
    PrefStore::SetInt("Coins", 100);
    Wallet* w = MakeWallet(false);
    std::vector<int> changes;
    Connection onCoins = Wallet::OnCoinsChanged.Add([&](int v) { changes.push_back(v); });
    w->SetCurrency(0, -40);
    w->SetCurrency(1, 3);
    onCoins.Disconnect();
    EXPECT_EQ(w->coins, 60);
    EXPECT_EQ(w->gems, 3);
    EXPECT_EQ(PrefStore::GetInt("Coins"), 60);
    // Listeners get the signed change, -40, and not the new balance of 60. The change of gems must
    // not reach them.
    EXPECT_EQ(changes, std::vector<int>{-40});
    EXPECT_EQ(w->GetCurrency(0), 60);
    // Index 7 is answered with the gems.
    EXPECT_EQ(w->GetCurrency(7), 3);
}

TEST_F(WalletScene, GrantBonusByTypeAndByTileMatchFlag) {
    struct Case {
        BonusType type;
        float value;
        bool mahjong;
        // A new player's booster stock is 2 before any grant.
        int coins, bonusCoins, gems, bonusGems, boomerang, shuffle, eraser;
        const char* reported;  // reward report type, or nullptr
    };
    // Fractions are cut off, so 10.9 grants 10. With the tile-match flag, currency goes to the
    // pending keys and leaves the balance alone. A booster never granted before starts from 2, so
    // 3 erasers make 5, while untouched stocks stay unsaved and read 0. BoosterEach is reported
    // even without the flag.
    const Case cases[] = {
        {BonusType::CurrencyCoins, 10.9f, false, 10, 0, 0, 0, 0, 0, 0, nullptr},
        {BonusType::CurrencyCoins, 10.9f, true, 0, 10, 0, 0, 0, 0, 0, "Coins"},
        {BonusType::CurrencyGems, 2, false, 0, 0, 2, 0, 0, 0, 0, nullptr},
        {BonusType::CurrencyGems, 2, true, 0, 0, 0, 2, 0, 0, 0, "Gems"},
        {BonusType::BoosterBoomerang, 1, false, 0, 0, 0, 0, 3, 0, 0, nullptr},
        {BonusType::BoosterShuffle, 1, true, 0, 0, 0, 0, 0, 3, 0, "Shuffle"},
        {BonusType::BoosterEraser, 3, true, 0, 0, 0, 0, 0, 0, 5, "Eraser"},
        {BonusType::BoosterEach, 2, false, 0, 0, 0, 0, 4, 4, 4, "BoosterEach"},
    };
    for (const auto& c : cases) {
        PrefStore::DeleteAll();
        AnalyticsOutbox::Instance().ForgetReports();
        Wallet* w = MakeWallet(false);
        Bonus bonus;
        bonus.bonusType = c.type;
        bonus.bonusValue = c.value;
        w->GrantBonus(bonus, c.mahjong);
        SCOPED_TRACE(ToString(c.type) + std::string(c.mahjong ? " as tile-match reward" : ""));
        EXPECT_EQ(w->coins, c.coins);
        EXPECT_EQ(PrefStore::GetInt("BonusCoins"), c.bonusCoins);
        EXPECT_EQ(w->gems, c.gems);
        EXPECT_EQ(PrefStore::GetInt("BonusGems"), c.bonusGems);
        EXPECT_EQ(PrefStore::GetInt("Boomerang"), c.boomerang);
        EXPECT_EQ(PrefStore::GetInt("Shuffle"), c.shuffle);
        EXPECT_EQ(PrefStore::GetInt("Eraser"), c.eraser);
        int reports = 0;
        // Counts reward reports of every type, so an extra one of the wrong type fails here even
        // when the expected one is present.
        for (auto& r : AnalyticsOutbox::Instance().Reports()) reports += r.name == "Mahjong_reward";
        EXPECT_EQ(reports, c.reported ? 1 : 0);
        if (c.reported) {
            EXPECT_EQ(Rewards(c.reported), 1);
        }
        Engine::Reset();
    }
}

TEST_F(WalletScene, BalancesNearTheIntLimitsSaturateInsteadOfWrapping) {
    const int kMax = std::numeric_limits<int>::max();
    const int kMin = std::numeric_limits<int>::min();
    struct Case {
        int from, added, balance, announced;
        const char* shown;
    };
    // The announced number is the change that really took place: 2147483600 + 100 stops at
    // 2147483647, so 47 is announced instead of 100. At the limit already, the change is still
    // announced, as 0. Negative balances are written in full, without the short form.
    const Case cases[] = {
        {2147483600, 100, kMax, kMax - 2147483600, "2147483.6K"},
        {-2147483600, -100, kMin, kMin + 2147483600, "-2147483648"},
        {kMax, kMax, kMax, 0, "2147483.6K"},
        // The counter counts across almost the whole int range.
        {kMin, kMax, -1, kMax, "-1"},
    };
    for (const auto& c : cases) {
        PrefStore::SetInt("Coins", c.from);
        PrefStore::SetInt("Gems", c.from);
        Wallet* w = MakeWallet(true);
        std::vector<int> announced;
        Connection onCoins = Wallet::OnCoinsChanged.Add([&](int v) { announced.push_back(v); });
        w->ChangeCoin(c.added, true);
        // The second argument differs between the two calls, and both must end on the same
        // balance.
        w->ChangeGems(c.added, false);
        onCoins.Disconnect();
        Step(40);
        SCOPED_TRACE(std::to_string(c.from) + " + " + std::to_string(c.added));
        EXPECT_EQ(w->coins, c.balance);
        EXPECT_EQ(w->gems, c.balance);
        EXPECT_EQ(PrefStore::GetInt("Coins"), c.balance);
        EXPECT_EQ(announced, std::vector<int>{c.announced});
        EXPECT_EQ(w->CoinsPan->text, c.shown);
        Engine::Reset();
    }

    // Stocks and the cheat panel's additions saturate too.
    PrefStore::SetInt("Boomerang", kMax);
    PrefStore::SetInt("Coins", kMax);
    Wallet* w = MakeWallet(false);
    Bonus bonus;
    bonus.bonusType = BonusType::BoosterEach;
    bonus.bonusValue = 5;
    w->GrantBonus(bonus, false);
    // Granting 5 to a full stock leaves it at the limit, while the Shuffle stock, not saved
    // before, is created normally.
    EXPECT_EQ(PrefStore::GetInt("Boomerang"), kMax);
    EXPECT_EQ(PrefStore::GetInt("Shuffle"), 2 + 5);  // a new stock starts at two
    Engine::Reset();
    // No wallet exists after the reset, so these calls work on the saved values, and the coins are
    // still at the limit from above.
    CheatPanel::AddCoins(1000);
    CheatPanel::AddExp(kMax);
    // The first call brings the experience to the limit; this one would wrap around if the sum
    // were not held there.
    CheatPanel::AddExp(kMax);
    EXPECT_EQ(PrefStore::GetInt("Coins"), kMax);
    EXPECT_EQ(PrefStore::GetInt("Exp"), kMax);
}
