#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

class Bonus;
class GameObject;
class Text;
class Transform;

// Coins and gems of the running scene: shown on two counters, saved at every change, announced
// through two game-wide events.
class Wallet : public Component {
    TC_COMPONENT(Wallet)
public:
    // What the scene builder made of the counters.
    struct Parts {
        Text* CoinsPan = nullptr;
        Text* GemsPan = nullptr;
        GameObject* coinsCounter = nullptr;  // where coins fly to
        GameObject* gemsCounter = nullptr;
    };
    void Bind(const Parts& parts);

    Ref<Text> CoinsPan;
    Ref<Text> GemsPan;
    int coins = 0;
    int gems = 0;

    static inline Ref<Wallet> Instance;
    static inline Event<int> OnCoinsChanged;
    static inline Event<int> OnGemsChanged;

    void ChangeCoin(int added, bool sendChange);
    void ChangeGems(int added, bool sendChange);
    void ChangeCoinTech(int added);
    void ChangeGemsTech(int added);
    int GetCurrency(int type) const;
    // Adds (it does not assign); the market passes the negative cost.
    void SetCurrency(int type, int value);
    void GrantBonus(const Bonus& bonus, bool sendAsMahjongRewars);
    void SaveResources();
    // Run when the scene starts: load the balances and credit the tile-match winnings.
    void InitializeResourсes();

    // The counter of a currency (0 coins, 1 gems); the wallet itself where it has none.
    Transform& Counter(int currency);

    // The counter's text for a balance ("1.2K" above 1000).
    static std::string CounterText(int value);

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    Routine VisualChange(Ref<Text> field, int from, int to);
    // Counts the counter up where the wallet is on screen; sets it at once where no routine can run.
    void ShowChange(Ref<Text> field, int from, int to);
    // Another wallet of the scene saved: this one takes the saved balances.
    void TakeSaved(const Wallet* saver);
    // A scene may hold several wallets, one on screen at a time (the first-time tutorial's halves).
    static inline Event<const Wallet*> saved_;
    bool initialised_ = false;
    Ref<GameObject> coinsCounter_;
    Ref<GameObject> gemsCounter_;
    static inline const ResetOnEngineReset resets_{Instance, OnCoinsChanged, OnGemsChanged, saved_};
};
