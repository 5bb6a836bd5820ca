/*
 * Runs one cafe day from the morning screen to the closing of its accounts. The start button leads
 * through the purchase demonstration and the day sign to LevelStart, which notes the purse and
 * starts the clock. When the clock runs out FinishDay is raised, but the day closes only with
 * Client::LastClientLeaved; then an evening dialog and the townsfolk panel may come before
 * ShowAccounts. That method turns startDayMoney from the opening purse into the takings, on which
 * the advert bonus and the closing report both rely.
 */
#include "cafe/MergeGameManager.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "ads/AdRewardAnnouncer.h"
#include "analytics/AnalyticsManager.h"
#include "cafe/CafeRules.h"
#include "cafe/Client.h"
#include "cafe/PurchaseDemo.h"
#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/tween/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/AudioManager.h"
#include "shell/Palette.h"
#include "shell/PrefKeys.h"
#include "shell/SceneLoader.h"
#include "shell/Tweening.h"
#include "shell/VibrationManager.h"
#include "shell/Wallet.h"
#include "townsfolk/ClientsPanel.h"
#include "townsfolk/DialogPlayer.h"

namespace {
// An unset reference becomes JSON null instead of being followed.
nlohmann::json PathOf(const GameObject* g) { return g ? nlohmann::json(g->Path()) : nlohmann::json(nullptr); }
nlohmann::json PathOf(const Component* c) { return c ? PathOf(&c->gameObject) : nlohmann::json(nullptr); }
void SetShown(Button* b, bool shown) {
    if (b) b->gameObject.SetActive(shown);
}
}  // namespace

void MergeGameManager::Awake() {
    Instance = this;
    // The call goes through Instance and does not capture this object, so once the scene is gone
    // it reports a failure.
    Automation::RegisterCall("MergeGameManager.DebugSkipDay", [](const nlohmann::json&) -> CommandResult {
        if (!Instance) return CommandResult::Fail("no cafe day is running");
        Instance->DebugSkipDay();
        return nlohmann::json(true);
    });
}

void MergeGameManager::OnDestroy() {
    // Awake lets a newer manager take over Instance, so an older one must not clear it.
    if (Instance.get() == this) Instance = nullptr;
}

void MergeGameManager::Start() {
    // Wiring the scene builder must give: the day cannot be shown or closed without it.
    assert(dayClock && sunTimer && levelFinishPanel && salesText && tipsText && rentText && incomeText);
    x3usedToday = false;
    onLastClientLeft_ = Client::LastClientLeaved.Add(this, &MergeGameManager::DayFinished);
    onNewTips_ = Client::NewTips.Add(this, &MergeGameManager::AddTips);
    const bool tutorComplete = PrefStore::HasKey(PrefKeys::TutorComplete);
    if (tutorComplete) {
        // Connected before the button that starts the demonstration can be pressed, because the
        // demonstration may complete at once.
        onDemoComplete_ = PurchaseDemo::OnDemoComplete.Once(this, &MergeGameManager::BeginStartingSequence);
        if (levelStartButton) {
            // Drops listeners set earlier, so one press starts a single closing routine.
            levelStartButton->onClick.RemoveAllListeners();
            levelStartButton->onClick.AddListener([this] { StartRoutine(CloseMorningScreen()); }, this, this);
        }
        if (!PrefStore::HasKey(PrefKeys::TutorMarketComplete)) SetShown(morningMarketButton, false);
        // Through day 2, and when no day is stored, the townsfolk buttons are hidden and the main
        // screen one cannot be pressed until AfterDialog enables it.
        if (PrefStore::GetInt(PrefKeys::Day, 0) <= 2) {
            SetShown(clientsButton, false);
            SetShown(heartsGainButton, false);
            if (clientsButtonMainScreen) clientsButtonMainScreen->interactable = false;
        }
    } else if (levelStartButton && levelStartButton->transform.parent()) {
        // In the tutorial the morning frame is hidden and the start button gets no listener here.
        levelStartButton->transform.parent()->gameObject.SetActive(false);
    }
    // Hidden for the morning; StartingSequence shows it again.
    SetShown(clientsButtonMainScreen, false);
    AnalyticsManager::SendLevelProgression(1, false, true, 0);
    GameEntered.Invoke(tutorComplete);
}

Routine MergeGameManager::CloseMorningScreen() {
    Transform* frameForm = levelStartButton ? levelStartButton->transform.parent() : nullptr;
    // Held across the wait below, so through a checked handle.
    Ref<GameObject> frame = frameForm ? &frameForm->gameObject : nullptr;
    Transform* screen = frameForm ? frameForm->parent() : nullptr;
    if (screen) {
        if (auto* group = screen->gameObject.GetComponent<CanvasGroup>()) {
            // Input goes off before the fade, so a second press during the wait cannot start this
            // routine again.
            group->interactable = false;
            group->blocksRaycasts = false;
            Tweening::TweenAlphaTo(*group, 0, 1);
        }
        Tweening::Scale(*screen, screen->localScale * 2.f, 1);
    }
    // Longer than the one-second fade and zoom, so the frame is switched off only after both have
    // ended.
    co_await Wait::Seconds(1.7f);
    if (frame) frame->SetActive(false);
    // The demonstration of yesterday's purchases opens the day (at once when nothing was bought).
    if (purchaseDemo) purchaseDemo->StartDemo(true);
    else BeginStartingSequence();
}

void MergeGameManager::BeginStartingSequence() { StartRoutine(StartingSequence()); }

Routine MergeGameManager::StartingSequence() {
    StartDayAnim.Invoke();
    // Written before the sign is switched on 0.8 seconds later, so it appears with the right day.
    if (dayStartAnimator)
        if (auto* label = dayStartAnimator->GetComponentInChildren<Text>(true))
            label->text = "Day " + std::to_string(PrefStore::GetInt(PrefKeys::Day, 0));
    co_await Wait::Seconds(0.8f);
    if (dayStartAnimator) {
        dayStartAnimator->SetActive(true);
        if (auto* anim = dayStartAnimator->GetComponent<Animation>()) anim->Restart();
    }
    SetShown(clientsButtonMainScreen, true);
    // With the wait above, the day opens 2.5 seconds after StartDayAnim.
    co_await Wait::Seconds(1.7f);
    LevelStart();
}

void MergeGameManager::LevelStart() {
    dayOpened_ = true;
    // The baseline for the takings, so it must be read before StartDay lets anyone earn coins.
    startDayMoney = (Wallet::Instance ? Wallet::Instance->coins : 0);
    // Connected only now: dialogs before the opening do not hold the clock.
    onDialogState_ = DialogPlayer::OnDialogState.Add(this, &MergeGameManager::DialogSet);
    StartDay.Invoke();
    clockRoutine_ = StartRoutine(DayClock());
    // In the tutorial this button leads to the tile game and records the tutorial as complete.
    // Until it is pressed the key is absent, which DayClock and DayFinished rely on.
    if (!PrefStore::HasKey(PrefKeys::TutorComplete) && levelFinishButton) {
        levelFinishButton->onClick.RemoveAllListeners();
        levelFinishButton->onClick.AddListener(
            [] {
                if (SceneLoader* loader = SceneLoader::Ensure()) loader->TransitionIn(SceneId::TileMatch);
            },
            this, this);
        levelFinishButton->onClick.AddListener([] { PrefStore::SetInt(PrefKeys::TutorComplete, 1); }, this, this);
        levelFinishButton->onClick.AddListener([] { AnalyticsManager::SendTutorProgress("FTUE", "completed"); }, this,
                                               this);
    }
}

void MergeGameManager::DialogSet(bool state) { dialogActive = state; }

Routine MergeGameManager::DayClock() {
    const float total = static_cast<float>(dayOneTime + PrefStore::GetInt(PrefKeys::AdditionalCafeTime, 0));
    // Real seconds for each clock step: 120 seconds over 60 ticks gives 2. With levelTime at 0 the
    // loop is skipped and the day closes at once.
    const float tick = levelTime > 0 ? total / static_cast<float>(levelTime) : 0;
    ClockTime clock;
    if (dayClock) dayClock->text = FormatClock(clock);
    if (sunTimer) sunTimer->fillAmount = 1;
    // Counted in whole ticks: the day is levelTime ticks long, whatever float sums would say.
    for (int counted = 0; total > 0 && counted < levelTime;) {
        // Read before the wait: a tick that begins during a hold is not counted even if the hold
        // ends midway, and a dialog opened midway holds only from the next tick. A held pass still
        // waits, so the loop does not spin.
        const bool held = dialogActive || (clockHeld && clockHeld());
        co_await Wait::Seconds(tick);
        if (held) continue;
        counted += 1;
        clock = AdvanceClock(clock);
        if (sunTimer) sunTimer->fillAmount -= 1.f / static_cast<float>(levelTime);
        if (dayClock) dayClock->text = FormatClock(clock);
    }
    // Repeated subtraction can leave a small remainder, so the empty sun is set exactly.
    if (sunTimer) sunTimer->fillAmount = 0;
    // In the tutorial the clock running out does not end the day.
    if (PrefStore::HasKey(PrefKeys::TutorComplete)) FinishDay.Invoke();
}

void MergeGameManager::AddTips(int tips) { _tips += tips; }

void MergeGameManager::DayFinished() {
    AnalyticsManager::SendLevelProgression(1, true, true, 0);
    PrefStore::SetInt(PrefKeys::MahjongCompleted, 0);
    // Disconnected first of all the listeners, so a repeated event cannot close the day twice.
    onLastClientLeft_.Disconnect();
    onNewTips_.Disconnect();
    onDialogState_.Disconnect();
    if (AudioManager::audioManager) AudioManager::audioManager->PlayEffect("LevelCompleteCafe");
    if (VibrationManager::vibrationManager) VibrationManager::vibrationManager->Vibrate(1);
    // In the tutorial or a demo no evening dialog is awaited and the accounts open directly.
    if (!PrefStore::HasKey(PrefKeys::TutorComplete) || PrefStore::HasKey(PrefKeys::DEMO)) {
        ShowAccounts();
    } else if (DialogPlayer::Instance) {
        onDialogEnd_ = DialogPlayer::OnDialogEnd.Once(this, &MergeGameManager::AfterDialog);
    } else {
        // No evening visitor can come to a scene without the dialog player.
        AfterDialog();
    }
    // The day advances here, before the player leaves the accounts; when a dialog is awaited,
    // AfterDialog already reads the new number. An unset day counts as 1, so 2 is stored.
    PrefStore::SetInt(PrefKeys::Day, PrefStore::GetInt(PrefKeys::Day, 1) + 1);
}

void MergeGameManager::AfterDialog() {
    if (clientsButtonMainScreen) clientsButtonMainScreen->interactable = true;
    // The townsfolk panel's end-of-day progress display comes first; the accounts follow its closing.
    ClientsPanel* panel = clientsPanel.get();
    // The album shows the evening only when somebody gained a heart.
    if (panel && panel->HeartGained() && panel->ShowProgress()) {
        onPanelClosed_ = panel->OnClosed.Once(this, &MergeGameManager::ShowAccounts);
        return;
    }
    ShowAccounts();
    onPanelClosed_.Disconnect();
}

// Must run once a day: it overwrites the opening purse and charges the rent, so a second call
// would miscount the takings and charge again.
void MergeGameManager::ShowAccounts() {
    if (levelFinishPanel) levelFinishPanel->SetActive(true);
    const int takings = (Wallet::Instance ? Wallet::Instance->coins : 0) - startDayMoney;
    // From here on the field holds the takings. A purse of 100 at the opening and 160 now gives
    // 60.
    startDayMoney = takings;
    DayAccounts a = AccountsFor(takings, _tips, rent);
    if (salesText) salesText->text = std::to_string(a.sales) + "$";
    if (tipsText) tipsText->text = std::to_string(a.tips) + "$";
    if (rentText) rentText->text = "-" + std::to_string(rent) + "$";
    if (incomeText) {
        incomeText->text = std::to_string(a.income) + "$";
        incomeText->color = a.income < 0 ? Palette::kRed : Palette::kLeafDark;
    }
    // Charged after the takings are measured, or they would come out lower by the rent.
    if (Wallet::Instance) Wallet::Instance->ChangeCoin(-rent, true);
    if (tripleIncomeButton) tripleIncomeButton->SetActive(!x3usedToday && dayEndIncome() > 0);
}

void MergeGameManager::AddAdIncomeBonus() {
    const int s = startDayMoney;
    // Takings of 60 give a bonus of 100 and a shown income of 150. Takings of 10 or less give no
    // bonus, and the guard below returns.
    const int bonus = 2 * s - 20;
    // One tripling a day, and never of a loss: a video must not cost the player coins.
    if (x3usedToday || bonus <= 0) return;
    PrefStore::Batch batch;
    if (Wallet::Instance) Wallet::Instance->ChangeCoin(bonus, true);
    // What the closed video reports as its reward.
    PrefStore::SetInt(PrefKeys::AdMultCoins, bonus);
    AdRewardAnnouncer::OnAdReward.Invoke(std::to_string(bonus) + " bonus coins gained!");
    if (incomeText) {
        incomeText->text = std::to_string(3 * s - 30) + "$";
        incomeText->color = Palette::kSunGold;
    }
    // Blocks a second bonus and tells OnLoadNextDay to report the tripled income.
    x3usedToday = true;
}

// Moves no coins: rent and bonus are already in the purse, and only the result is reported.
// Takings of 60 with a rent of 10 report 50, or 150 when tripled. Needs ShowAccounts to have run,
// since it reads the takings.
void MergeGameManager::OnLoadNextDay() {
    const int s = startDayMoney;
    const int income = x3usedToday ? 3 * (s - rent) : s - rent;
    AnalyticsManager::SendDayResult(income, x3usedToday);
    DayEvents::AccountsClosed.Invoke(income, x3usedToday);
}

void MergeGameManager::ShowClosingTime() {
    // Stopped first, or the running clock would write over the closing time.
    StopRoutine(clockRoutine_);
    ClockTime closing;
    // Steps a fresh clock through the whole day, so the label matches the one a full run ends on.
    for (int tick = 0; tick < levelTime; ++tick) closing = AdvanceClock(closing);
    if (dayClock) dayClock->text = FormatClock(closing);
    if (sunTimer) sunTimer->fillAmount = 0;
}

void MergeGameManager::DebugSkipDay() {
    // Also ends a morning sequence in progress, which would otherwise open the day after it was
    // skipped.
    StopAllRoutines();
    // Closing time, as when the clock runs out.
    ShowClosingTime();
    FinishDay.Invoke();
    // Once open, the client at the spot finishes their visit and closes the day. Before that
    // nobody would: the morning goes and the day ends as after its last client.
    if (dayOpened_) return;
    // LevelStart never ran, so the baseline is taken here; the takings are then 0 unless the purse
    // changes before the accounts.
    startDayMoney = Wallet::Instance ? Wallet::Instance->coins : 0;
    if (Transform* frame = levelStartButton ? levelStartButton->transform.parent() : nullptr) {
        frame->gameObject.SetActive(false);
        if (Transform* screen = frame->parent())
            if (auto* group = screen->gameObject.GetComponent<CanvasGroup>()) {
                // Puts the screen at once into the state that CloseMorningScreen reaches by
                // fading.
                group->alpha = 0;
                group->interactable = false;
                group->blocksRaycasts = false;
            }
    }
    // Reaches DayFinished through the connection made in Start, along with the other listeners of
    // the event.
    Client::LastClientLeaved.Invoke();
}

void MergeGameManager::Inspect(nlohmann::json& out) const {
    out["levelTime"] = levelTime;
    out["dayOneTime"] = dayOneTime;
    // The opening purse while the day runs, the takings once the accounts have been shown.
    out["startDayMoney"] = startDayMoney;
    out["_tips"] = _tips;
    out["dayClock"] = PathOf(dayClock);
    out["salesText"] = PathOf(salesText);
    out["tipsText"] = PathOf(tipsText);
    out["rentText"] = PathOf(rentText);
    out["incomeText"] = PathOf(incomeText);
    out["levelStartButton"] = PathOf(levelStartButton);
    out["morningMarketButton"] = PathOf(morningMarketButton);
    out["clientsButton"] = PathOf(clientsButton);
    out["clientsButtonMainScreen"] = PathOf(clientsButtonMainScreen);
    out["heartsGainButton"] = PathOf(heartsGainButton);
    out["sunTimer"] = PathOf(sunTimer);
    out["levelFinishPanel"] = PathOf(levelFinishPanel);
    out["clientsPanel"] = nullptr;
    out["levelFinishButton"] = PathOf(levelFinishButton);
    out["dayStartAnimator"] = PathOf(dayStartAnimator);
    out["purchaseDemo"] = PathOf(purchaseDemo.get());
    out["dialogActive"] = dialogActive;
    out["x3usedToday"] = x3usedToday;
    out["tripleIncomeButton"] = PathOf(tripleIncomeButton);
    out["dayEndIncome"] = dayEndIncome();
}
