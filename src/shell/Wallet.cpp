/*
 * Keeps the coin and gem balances in step between memory, PrefStore and two counters. Bind has to
 * come before Start, because Start loads the balances and credits pending winnings only where a
 * counter text is known. After that a change runs through ChangeCoin or ChangeGems: limit, show,
 * store, tell the other wallets through saved_, then raise the public event if asked. GrantBonus
 * either pays in at once or parks the amount for the next load.
 */
#include "shell/Wallet.h"

#include <cassert>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "shell/Bonus.h"
#include "shell/BoosterStock.h"
#include "shell/PrefKeys.h"

void Wallet::Bind(const Parts& parts) {
    assert(parts.CoinsPan && parts.GemsPan && parts.coinsCounter && parts.gemsCounter);  // nothing to show else
    CoinsPan = parts.CoinsPan;
    GemsPan = parts.GemsPan;
    coinsCounter_ = parts.coinsCounter;
    gemsCounter_ = parts.gemsCounter;
}

Transform& Wallet::Counter(int currency) {
    GameObject* counter = currency == 0 ? coinsCounter_.get() : currency == 1 ? gemsCounter_.get() : nullptr;
    return counter ? counter->transform : transform;
}

void Wallet::Awake() {
    // The first wallet to wake takes Instance, and later ones leave it alone while it is set. Each
    // wallet listens for saves either way.
    if (!Instance) Instance = this;
    saved_.AddForLifeOf(this, &Wallet::TakeSaved);
}

// Back on screen: whatever was saved meanwhile shows at once (a count cut short by hiding included).
void Wallet::OnEnable() {
    // Before the load the members do not hold the saved balances yet, and InitializeResourсes
    // fills the counters itself.
    if (!initialised_) return;
    coins = PrefStore::GetInt(PrefKeys::Coins, coins);
    gems = PrefStore::GetInt(PrefKeys::Gems, gems);
    if (CoinsPan) CoinsPan->text = CounterText(coins);
    if (GemsPan) GemsPan->text = CounterText(gems);
}

void Wallet::TakeSaved(const Wallet* saver) {
    // The saver has already shown its own change. A wallet not loaded yet reads the store in its
    // own Start.
    if (saver == this || !initialised_) return;
    const int oldCoins = coins;
    const int oldGems = gems;
    coins = PrefStore::GetInt(PrefKeys::Coins, coins);
    gems = PrefStore::GetInt(PrefKeys::Gems, gems);
    if (coins != oldCoins) ShowChange(CoinsPan, oldCoins, coins);
    if (gems != oldGems) ShowChange(GemsPan, oldGems, gems);
}

void Wallet::ShowChange(Ref<Text> field, int from, int to) {
    if (!field) return;
    if (gameObject.activeInHierarchy() && !IsDestroying()) StartRoutine(VisualChange(field, from, to));
    else field->text = CounterText(to);
}

void Wallet::Start() { InitializeResourсes(); }

void Wallet::InitializeResourсes() {
    // Pending winnings are credited and cleared in one commit.
    PrefStore::Batch batch;
    // Both balances must be loaded before either is credited: ChangeCoin saves coins and gems
    // together, so gems still at 0 would overwrite the stored ones.
    if (PrefStore::HasKey(PrefKeys::Coins)) coins = PrefStore::GetInt(PrefKeys::Coins, 0);
    else PrefStore::SetInt(PrefKeys::Coins, 0);
    if (PrefStore::HasKey(PrefKeys::Gems)) gems = PrefStore::GetInt(PrefKeys::Gems, 0);
    else PrefStore::SetInt(PrefKeys::Gems, 0);
    initialised_ = true;

    // Called even when nothing is pending: adding 0 gives a span of 0, which makes VisualChange
    // write the loaded balance to the counter. Passing false keeps the public event quiet during
    // loading.
    if (CoinsPan) ChangeCoin(PrefStore::GetInt(PrefKeys::BonusCoins, 0), false);
    if (GemsPan) ChangeGems(PrefStore::GetInt(PrefKeys::BonusGems, 0), false);
    // Pending winnings are dropped by a wallet without counters.
    PrefStore::SetInt(PrefKeys::BonusCoins, 0);
    // Cleared only after crediting, so the next scene start does not pay the same winnings again.
    PrefStore::SetInt(PrefKeys::BonusGems, 0);
}

// Cuts rather than rounds: 1000 stays "1000", 1001 gives "1.0K" and 1290 gives "1.2K". Negative
// values are written in full.
std::string Wallet::CounterText(int value) {
    if (value > 1000) {
        int thousands = value / 1000;
        // The first decimal of value / 1000, in whole numbers so that 1900 reads 1.9K, not 1.8K.
        int digit = (value % 1000) / 100;
        return std::to_string(thousands) + "." + std::to_string(digit) + "K";
    }
    return std::to_string(value);
}

Routine Wallet::VisualChange(Ref<Text> field, int from, int to) {
    if (!field) co_return;
    // Wide: the two ends may lie near opposite int limits.
    const long long span = static_cast<long long>(to) - from;
    // Large balances and steps of up to 9 jump straight to the end; the rest are counted in plain
    // digits.
    if (to > 1000 || std::llabs(span) <= 9) {
        field->text = CounterText(to);
        co_return;
    }
    // Ten updates, three fixed steps apart. From 100 to 150 the counter reads 105, 110 and so on;
    // the tenth update lands exactly on the target.
    for (int i = 1; i <= 10; ++i) {
        for (int s = 0; s < 3; ++s) co_await Wait::FixedStep();
        // The text may have been destroyed during the wait, so the reference is tested again
        // before each write.
        if (!field) co_return;
        field->text = std::to_string(static_cast<int>(from + static_cast<double>(span) * i / 10.0));
    }
}

// Balances stop at the int limits (a long-kept or tampered save can sit near them); the event tells
// the change that was made.
void Wallet::ChangeCoin(int added, bool sendChange) {
    // Only the int limits bound the result: a cost of 30 on a balance of 10 leaves -20, so the
    // caller checks what can be afforded.
    const int next = Mathf::SaturatingAdd(coins, added);
    ShowChange(CoinsPan, coins, next);
    // Taken from the limited result: 5 below the int maximum, adding 10 reports a change of 5.
    const int change = next - coins;
    coins = next;
    // Saving precedes the event, so a listener that reads this wallet finds the new balance
    // already in place.
    SaveResources();
    if (sendChange) OnCoinsChanged.Invoke(change);
}

void Wallet::ChangeGems(int added, bool sendChange) {
    const int next = Mathf::SaturatingAdd(gems, added);
    ShowChange(GemsPan, gems, next);
    const int change = next - gems;
    gems = next;
    SaveResources();
    if (sendChange) OnGemsChanged.Invoke(change);
}

void Wallet::ChangeCoinTech(int added) { ChangeCoin(added, false); }
void Wallet::ChangeGemsTech(int added) { ChangeGems(added, false); }

// Every type other than 0 means gems here and in SetCurrency, while Counter knows only 0 and 1.
int Wallet::GetCurrency(int type) const { return type != 0 ? gems : coins; }

void Wallet::SetCurrency(int type, int value) {
    if (type != 0) ChangeGems(value, true);
    else ChangeCoin(value, true);
}

// A tile-match reward in coins or gems goes to the pending keys and reaches the balance at the
// next wallet load; otherwise it is credited now. Boosters go straight into their stock in both
// cases.
void Wallet::GrantBonus(const Bonus& bonus, bool sendAsMahjongRewars) {
    PrefStore::Batch batch;
    const int n = bonus.Amount();
    auto addStock = [n](const char* key) {
        PrefStore::SetInt(key, Mathf::SaturatingAdd(PrefStore::GetInt(key, 0), n));
    };
    // Starts from ReadBoosterStock instead of a plain read with default 0, so boosters follow that
    // function's rule for the current stock.
    auto addBooster = [n](const char* key) { PrefStore::SetInt(key, Mathf::SaturatingAdd(ReadBoosterStock(key), n)); };
    switch (bonus.bonusType) {
        case BonusType::CurrencyCoins:
            if (sendAsMahjongRewars) {
                addStock(PrefKeys::BonusCoins);
                AnalyticsManager::SendMahjongReward(n, "Coins");
            } else {
                ChangeCoin(n, true);
            }
            break;
        case BonusType::CurrencyGems:
            if (sendAsMahjongRewars) {
                addStock(PrefKeys::BonusGems);
                AnalyticsManager::SendMahjongReward(n, "Gems");
            } else {
                ChangeGems(n, true);
            }
            break;
        case BonusType::BoosterBoomerang:
        case BonusType::BoosterShuffle:
        case BonusType::BoosterEraser: {
            const char* key = bonus.bonusType == BonusType::BoosterBoomerang ? PrefKeys::Boomerang
                              : bonus.bonusType == BonusType::BoosterShuffle ? PrefKeys::Shuffle
                                                                             : PrefKeys::Eraser;
            addBooster(key);
            if (sendAsMahjongRewars) AnalyticsManager::SendMahjongReward(n, key);
            break;
        }
        case BonusType::BoosterEach:
            // The amount goes to each kind in full: a bonus of 2 adds two of all three boosters.
            addBooster(PrefKeys::Boomerang);
            addBooster(PrefKeys::Shuffle);
            addBooster(PrefKeys::Eraser);
            AnalyticsManager::SendMahjongReward(n, "BoosterEach");
            break;
    }
}

void Wallet::SaveResources() {
    PrefStore::Batch batch;
    PrefStore::SetInt(PrefKeys::Coins, coins);
    PrefStore::SetInt(PrefKeys::Gems, gems);
    AnalyticsManager::SetProperty("Coins", coins);
    AnalyticsManager::SetProperty("Gems", gems);
    // Sent after both values are written, because the listening wallets read them back from the
    // store.
    saved_.Invoke(this);
}

void Wallet::Inspect(nlohmann::json& out) const {
    out["CoinsPan"] = UiInspect::PathOf(CoinsPan.get());
    out["GemsPan"] = UiInspect::PathOf(GemsPan.get());
    out["coins"] = coins;
    out["gems"] = gems;
    out["Instance"] = UiInspect::PathOf(Instance.get());
}
