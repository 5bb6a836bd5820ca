#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "shell/DayEvents.h"

class Button;
class ClientsPanel;
class GameObject;
class Image;
class PurchaseDemo;
class Text;

// Runs one cafe day: the morning screen, the day banner, the clock from 9 am, the close of the day
// and the day's accounts (sales, tips, the rent of 10 coins).
class MergeGameManager : public Component {
    TC_COMPONENT(MergeGameManager)
public:
    static inline Ref<MergeGameManager> Instance;

    // StartDay and FinishDay are the shell's day events, under the cafe's names for them.
    static inline Event<>& StartDay = DayEvents::DayStarted;
    static inline Event<> StartDayAnim;
    static inline Event<>& FinishDay = DayEvents::ClosingTime;
    static inline Event<bool> GameEntered;

    static constexpr int rent = 10;

    int levelTime = 120;
    int dayOneTime = 50;
    int startDayMoney = 0;
    int _tips = 0;
    Ref<Text> dayClock;
    Ref<Text> salesText;
    Ref<Text> tipsText;
    Ref<Text> rentText;
    Ref<Text> incomeText;
    Ref<Button> levelStartButton;
    Ref<Button> morningMarketButton;
    Ref<Button> clientsButton;
    Ref<Button> clientsButtonMainScreen;
    Ref<Button> heartsGainButton;
    Ref<ClientsPanel> clientsPanel;
    Ref<Image> sunTimer;
    Ref<GameObject> levelFinishPanel;
    // The accounts' offer to triple a positive income for a video (content wiring).
    Ref<GameObject> tripleIncomeButton;
    Ref<Button> levelFinishButton;
    Ref<GameObject> dayStartAnimator;
    bool dialogActive = false;
    bool x3usedToday = false;
    // Content wiring: while this says so the clock stands, as during a dialog (a scripted day's talk).
    std::function<bool()> clockHeld;

    // Content wiring: the first-purchase demonstration, started once the morning screen has closed.
    // Unset, the day opens at once, as when nothing was bought.
    Ref<PurchaseDemo> purchaseDemo;

    int dayEndIncome() const { return startDayMoney - rent; }

    void LevelStart();
    void AddTips(int tips);
    void DayFinished();
    void AddAdIncomeBonus();
    void OnLoadNextDay();
    void DebugSkipDay();
    // Stops the clock at closing time with the dial empty, raising nothing (a scripted day's closing).
    void ShowClosingTime();
    void DialogSet(bool state);
    // Opens the day after the morning: the banner, then LevelStart.
    void BeginStartingSequence();
    // Shows the accounts once the evening dialog is over.
    void AfterDialog();

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine CloseMorningScreen();
    Routine StartingSequence();
    Routine DayClock();
    void ShowAccounts();
    RoutineId clockRoutine_;
    bool dayOpened_ = false;
    Connection onLastClientLeft_, onNewTips_, onDialogState_;  // through the day
    Connection onDemoComplete_;                                // the morning's purchase demonstration
    Connection onDialogEnd_, onPanelClosed_;                   // the evening, before the accounts
    static inline const ResetOnEngineReset resets_{Instance, StartDayAnim, GameEntered};
};
