/*
 * Drives a level as a chain of coroutines around one shared counter. gamesCount holds the stages
 * not yet started: Awake sets it from the save, StartingSequence takes one off before it starts
 * the field, and GetCurrentStage is the difference from startGamesCount. The OnGameEnded event
 * brings a stage's result to EndGame, and EndingSequence then starts the next stage, or
 * disconnects and shows the end or fail panel. A loss can be taken up again through Revive, which
 * subscribes anew. On a win RewardPresentation claims the rewards before it animates them, so an
 * interrupted show costs no winnings. Bind has to run before Awake, which already moves the bound
 * panels.
 */
#include "tilematch/MahjongGameManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "analytics/AnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Animation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "shell/AudioManager.h"
#include "shell/Bonus.h"
#include "shell/PrefKeys.h"
#include "shell/SceneLoader.h"
#include "shell/Tweening.h"
#include "shell/VibrationManager.h"
#include "shell/Wallet.h"
#include "tilematch/BonusManager.h"
#include "tilematch/FieldController.h"
#include "tilematch/MahjongController.h"
#include "tilematch/MahjongFail.h"
#include "tilematch/ParticleCopy.h"

namespace {
// One name for both playing the clip and measuring it, so that the wait in EndingSequence matches
// the clip that runs.
constexpr const char* kShowClip = "Show";

// A null object gives a null text, so callers can pass an unset wallet and test just the result.
Text* TextIn(GameObject* g) { return g ? g->GetComponentInChildren<Text>(true) : nullptr; }

// An empty reference becomes JSON null, which keeps its key in the Inspect output instead of
// dropping it.
nlohmann::json PathOf(const GameObject* g) { return g ? nlohmann::json(g->Path()) : nlohmann::json(nullptr); }
nlohmann::json PathOf(const Component* c) { return c ? nlohmann::json(c->gameObject.Path()) : nlohmann::json(nullptr); }
}  // namespace

int MahjongGameManager::StageCount(bool tutorComplete, bool boosterTutorComplete, int day) {
    if (!tutorComplete || !boosterTutorComplete) return 3;
    if (day <= 4) return 1;
    if (day <= 14) return 2;
    return 3;
}

// The raw pointers of the scene builder are stored as checked handles here, because the routines
// below use them again after waits, when the objects may be gone.
void MahjongGameManager::Bind(const Parts& parts) {
    // A level cannot be played, won or lost without these.
    assert(parts.topPanel && parts.bottomPanel && parts.fieldController && parts.failPanel && parts.endPanel);
    assert(parts.realBackPack && parts.backpackSlots && parts.backpackShine && !parts.stageMarkers.empty());
    bonusManager = parts.bonusManager;
    unbluredBG = parts.unbluredBG;
    topPanel = parts.topPanel;
    bottomPanel = parts.bottomPanel;
    fieldController = parts.fieldController;
    failPanel = parts.failPanel;
    endPanel = parts.endPanel;
    rewardGrid = parts.rewardGrid;
    // Cleared first, as the rows are appended below: a second Bind would otherwise add its rows to
    // the old ones. The other lists are replaced by assign.
    rewardRows.clear();
    for (const RewardRow& row : parts.rewardRows) {
        RowRefs& refs = rewardRows.emplace_back();
        refs.row = row.row;
        for (const RewardSlot& slot : row.slots) refs.slots.push_back({slot.slot, slot.icon, slot.amount});
    }
    backpackPlace = parts.backpackPlace;
    realBackPack = parts.realBackPack;
    backpackSlots = parts.backpackSlots;
    backpackShine = parts.backpackShine;
    levelCounter = parts.levelCounter;
    stageMarkers.assign(parts.stageMarkers.begin(), parts.stageMarkers.end());
    toCafeButtons.assign(parts.toCafeButtons.begin(), parts.toCafeButtons.end());
    particlesTemplate = parts.particlesTemplate;
    walletGems = parts.walletGems;
    walletCoins = parts.walletCoins;
}

void MahjongGameManager::Awake() {
    // A booster tutorial whose level was left before it ended (lost, or the game closed) is over:
    // the next level is a normal one, not another three-stage lesson.
    if (PrefStore::HasKey(PrefKeys::TutorBoosterStarted) && !PrefStore::HasKey(PrefKeys::TutorBoosterComplete))
        PrefStore::SetInt(PrefKeys::TutorBoosterComplete, 1);
    // Read after the write above, so an abandoned booster tutorial already counts as complete when
    // the stages are counted.
    const bool tutor = PrefStore::HasKey(PrefKeys::TutorComplete);
    const bool boosterTutor = PrefStore::HasKey(PrefKeys::TutorBoosterComplete);
    // A save without a day reads as day 0, which gives one stage once both tutorials are complete.
    gamesCount = StageCount(tutor, boosterTutor, PrefStore::GetInt(PrefKeys::Day, 0));
    // Has to equal gamesCount until the first stage starts: StartingSequence recognises the first
    // stage by that equality.
    startGamesCount = gamesCount;
    if (tutor && boosterTutor) {
        // The leading markers go: three markers and one stage hide indexes 0 and 1. With fewer
        // markers than stages the number is negative and the loop hides nothing.
        const int hidden = static_cast<int>(stageMarkers.size()) - gamesCount;
        for (int k = 0; k < hidden; ++k) stageMarkers[static_cast<size_t>(k)]->SetActive(false);
    }
    // Both panels are parked 10 units outside their places. StartingSequence slides them back by
    // the same 10, so the two distances must change together.
    topPanel->transform.localPosition.y += 10 * Screen::pixelsPerUnit;
    bottomPanel->transform.localPosition.y -= 10 * Screen::pixelsPerUnit;
    // Full alpha is the starting point of the fade in StartingSequence.
    if (unbluredBG) unbluredBG->color = Color::white();
}

void MahjongGameManager::Start() {
    // Before the tutorial is complete nothing starts here, and the level waits for a call to
    // StartGame.
    if (!PrefStore::HasKey(PrefKeys::TutorComplete)) return;
    // Reset at the start and set to 1 by a win in EndingSequence, so a level that is lost or left
    // reads as not completed.
    PrefStore::SetInt(PrefKeys::MahjongCompleted, 0);
    StartGame(true);
    AnalyticsManager::SendLevelProgression(0, false, true, 0);
}

// The flag decides more than the boosters: without it the bottom panel stays parked and
// RewardPresentation ends before it claims rewards.
void MahjongGameManager::StartGame(bool boosters) {
    useBoostersState = boosters;
    StartRoutine(StartingSequence());
    // One subscription serves the whole level. It stays connected between stages and is dropped
    // after the last win or a loss.
    onGameEnded_ = MahjongController::OnGameEnded.Add(this, &MahjongGameManager::EndGame);
    if (PrefStore::HasKey(PrefKeys::TutorComplete)) {
        for (auto& button : toCafeButtons) {
            if (!button) continue;
            // Old listeners go first, so that a repeated StartGame does not leave a button with
            // several handlers for one press.
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([this] { LeaveToCafe(); }, this, this);
        }
    }
}

namespace {
// A free function that captures nothing, so it can be handed to beforeLeaving and called later
// without depending on this component.
void GoToCafe() {
    // A direct load when the scene has no curtain.
    if (SceneLoader::sceneLoader) {
        SceneLoader::sceneLoader->TransitionIn(SceneId::Cafe);
    } else {
        SceneManager::LoadScene(BuildIndex(SceneId::Cafe));
    }
}
}  // namespace

void MahjongGameManager::LeaveToCafe() {
    if (endPanel && endPanel->activeSelf() && beforeLeaving) {
        // The panel is hidden when the question shows, and the question then holds GoToCafe as its
        // way onwards.
        if (beforeLeaving(&GoToCafe)) endPanel->SetActive(false);
        return;
    }
    GoToCafe();
}

void MahjongGameManager::EndGame(bool state) { StartRoutine(EndingSequence(state)); }

void MahjongGameManager::Revive() {
    // EndingSequence disconnected on the loss, so without this the revived stage could end
    // unnoticed. gamesCount is left alone: the same stage goes on under the same number.
    onGameEnded_ = MahjongController::OnGameEnded.Add(this, &MahjongGameManager::EndGame);
    // A fail panel with its own logic hides itself with its animation.
    if (!failPanel->GetComponent<MahjongFail>()) failPanel->SetActive(false);
    fieldController->ReviveGame();
}

void MahjongGameManager::SlidePanel(GameObject* panel, float units, float seconds) {
    if (!panel) return;
    // The target is worked out from where the panel is now. A second slide begun while one is
    // running would therefore end off its place.
    Tweening::LocalMove(panel->transform, panel->transform.localPosition + Vector3{0, units * Screen::pixelsPerUnit, 0},
                        seconds);
}

Routine MahjongGameManager::StartingSequence() {
    // True for the first stage alone: with three stages the counts are 3 and 3, then 3 and 2.
    // Later stages find the panels in place and the background already faded.
    if (startGamesCount == gamesCount) {
        SlidePanel(topPanel.get(), -10, duration);
        if (useBoostersState) SlidePanel(bottomPanel.get(), 10, duration);
        float c = duration;
        while (c > 0) {
            c -= Time::fixedDeltaTime;
            co_await Wait::FixedStep();
            // Alpha follows the time left: with a duration of 0.6 and 0.3 remaining it is 0.5. The
            // last step may take c below zero, hence the floor.
            if (unbluredBG) unbluredBG->color.a = std::max(0.f, c / duration);
        }
    }
    // Must come after the first-stage test above and before play starts. During the first of three
    // stages gamesCount is 2, so GetCurrentStage gives 1.
    --gamesCount;
    co_await Wait::Seconds(1);
    if (fieldController) fieldController->StartGame();
}

Routine MahjongGameManager::EndingSequence(bool state) {
    co_await Wait::Seconds(0.1);
    if (state) {
        const int index = static_cast<int>(stageMarkers.size()) - GetCurrentStage();
        if (index >= 0 && index < static_cast<int>(stageMarkers.size())) {
            if (GameObject* marker = stageMarkers[static_cast<size_t>(index)].get()) {
                // A marker may be drawn by the UI or as a world sprite, so both components are
                // tried.
                if (auto* image = marker->GetComponent<Image>()) image->color = levelColor;
                if (auto* sr = marker->GetComponent<SpriteRenderer>()) sr->color = levelColor;
            }
        }
        // The counter dropped when the stage started, so zero here means that the stage just won
        // was the last.
        if (gamesCount < 1) {
            AnalyticsManager::SendLevelProgression(0, true, true, GetCurrentStage());
            PrefStore::SetInt(PrefKeys::MahjongCompleted, 1);
            OnLevelWon.Invoke();
            // The level is over: a further OnGameEnded must not run the ending and its rewards
            // again.
            onGameEnded_.Disconnect();
            assert(endPanel);  // wired by the scene builder: a won level cannot be shown without it
            // Stays 0 when there is no panel or animation, and the rewards then follow after 0.1
            // seconds.
            float wait = 0;
            if (endPanel) {
                endPanel->SetActive(true);
                if (auto* anim = endPanel->GetComponent<Animation>()) {
                    anim->Play(kShowClip);
                    wait = anim->GetLength(kShowClip);
                }
            }
            co_await Wait::Seconds(wait + 0.1);
            co_await RewardPresentation();
        } else {
            // The subscription is kept, so the next stage reports to the same EndGame.
            StartRoutine(StartingSequence());
        }
        co_return;
    }
    if (failPanel) {
        failPanel->SetActive(true);
        if (auto* fail = failPanel->GetComponent<MahjongFail>()) fail->ShowPanel(this);
    }
    // A lost stage stops listening until Revive subscribes again.
    onGameEnded_.Disconnect();
    if (AudioManager::audioManager) AudioManager::audioManager->PlayEffect("LevelLose");
    if (VibrationManager::vibrationManager) VibrationManager::vibrationManager->Vibrate(3);
    AnalyticsManager::SendLevelProgression(0, true, false, GetCurrentStage());
}

// Returns a copy of the list, so later changes to the manager's own list do not reach a show in
// progress. The bonuses themselves are not copied and have to outlive that show.
std::vector<const Bonus*> MahjongGameManager::GainedRewards() const {
    return bonusManager ? bonusManager->bonusesGained : std::vector<const Bonus*>{};
}

namespace {
// What a slot of the end panel says under its icon.
std::string RewardLabel(const Bonus& reward) {
    const int n = reward.Amount();
    if (reward.bonusType == BonusType::CurrencyCoins || reward.bonusType == BonusType::CurrencyGems)
        return "+" + std::to_string(n);
    // An amount of 2 reads "+2 each" here, since it counts for several boosters, while a plain
    // reward reads "+2".
    if (reward.bonusType == BonusType::BoosterEach) return "+" + std::to_string(n) + " each";
    return "+" + std::to_string(n);
}
// Stored balance and uncredited winnings are added, so the sum rises whichever of the two keys a
// grant goes to: 100 and 0 before, 100 and 50 after, shows 150.
int PendingCoins() { return PrefStore::GetInt(PrefKeys::Coins, 0) + PrefStore::GetInt(PrefKeys::BonusCoins, 0); }
int PendingGems() { return PrefStore::GetInt(PrefKeys::Gems, 0) + PrefStore::GetInt(PrefKeys::BonusGems, 0); }
// The backpack as it sits when no reward is being laid out: its own image, nothing shown beside it.
void BackpackAtRest(GameObject* backpack, GameObject* slots, GameObject* shine) {
    if (!backpack) return;
    // Just the image is switched off. Shown reward slots have been moved under this object, and
    // deactivating it would hide them too.
    if (slots)
        if (auto* img = slots->GetComponent<Image>()) img->SetEnabled(false);
    if (auto* own = backpack->GetComponent<Image>()) own->SetEnabled(true);
    if (shine) shine->SetActive(false);
}
}  // namespace

// The handle is taken by value so that the routine owns it across its waits. The caller does not
// wait for it, so coins and gems can count at the same time.
Routine MahjongGameManager::CountUp(Ref<GameObject> wallet, int from, int to) {
    constexpr int kSteps = 24;
    for (int k = 1; k <= kSteps; ++k) {
        co_await Wait::Seconds(0.8 / kSteps);
        if (!wallet) co_return;
        // Multiplying before dividing keeps the integer steps even and makes the last one exact:
        // 100 to 150 shows 102 at step 1, 125 at step 12 and 150 at step 24. The difference times
        // 24 has to fit an int.
        if (Text* t = TextIn(wallet.get())) t->text = std::to_string(from + (to - from) * k / kSteps);
    }
}

Routine MahjongGameManager::RewardPresentation() {
    if (VibrationManager::vibrationManager) VibrationManager::vibrationManager->Vibrate(1);
    if (AudioManager::audioManager) AudioManager::audioManager->PlayEffect("LevelComplete");
    // Leaves before ClaimReward: a level started without boosters gets the sound and the vibration
    // but no claim.
    if (!useBoostersState) co_return;
    // Checked handles, each tested after every wait: the panel, a row or the backpack may go while the
    // rewards are laid out. The rewards are granted all the same; the show then stops where it is.
    Ref<GameObject> grid = rewardGrid, landing = backpackPlace;

    Ref<GameObject> backpack = realBackPack;
    if (backpack && landing) {
        // Moved under the end panel so that the backpack belongs to that panel while it jumps to
        // its landing place.
        backpack->transform.SetParent(&endPanel->transform, true);
        Tween::Jump(backpack->transform, landing->transform.position(), 0.2f * Screen::pixelsPerUnit, 1, 0.6f);
    }
    // As long as the jump above, so the rewards start once the backpack has landed.
    co_await Wait::Seconds(0.6);
    // The list is taken before the claim, so the show does not depend on what claiming does to the
    // manager's list.
    std::vector<const Bonus*> rewards = GainedRewards();
    // The balances on both sides of the claim give the counters their start and end. Reading them
    // later would lose the starting value.
    const int coinsBefore = PendingCoins(), gemsBefore = PendingGems();
    if (bonusManager) bonusManager->ClaimReward();
    const int coinsAfter = PendingCoins(), gemsAfter = PendingGems();
    // Tested after the claim on purpose: a panel without a grid or landing place skips the show,
    // not the grant.
    if (!backpack || !grid || !landing) {
        BackpackAtRest(backpack.get(), backpackSlots.get(), backpackShine.get());
        co_return;
    }
    if (auto* own = backpack->GetComponent<Image>()) own->SetEnabled(false);
    if (backpackSlots) backpackSlots->SetActive(true);
    if (backpackShine) backpackShine->SetActive(true);
    if (Transform* message = endPanel ? endPanel->transform.Find("Message") : nullptr)
        if (auto* text = message->gameObject.GetComponent<Text>())
            text->text = rewards.empty() ? "No rewards this time: four triples fill the meter."
                                         : "Your rewards from the meter:";

    std::vector<Ref<GameObject>> coinIcons, gemIcons;
    size_t shown = 0;
    // A copy: the grid's parts are walked across waits.
    const std::vector<RowRefs> rows = rewardRows;
    size_t toPlace = rewards.size();
    for (size_t r = 0; r < rows.size(); ++r) {
        // A missing row is skipped before toPlace is reduced, so its share passes to the next row.
        if (!rows[r].row) continue;
        // An active layout group would put the slots back in its own places and undo the positions
        // set below.
        if (auto* h = rows[r].row->GetComponent<HorizontalLayoutGroup>()) {
            h->SetEnabled(false);
        } else if (auto* v = rows[r].row->GetComponent<VerticalLayoutGroup>()) {
            v->SetEnabled(false);
        }
        // The row's rewards centred on it, one slot apart, so that the rows read as one grid.
        const size_t inRow = std::min(toPlace, rows[r].slots.size());
        toPlace -= inRow;
        float pitch = 0;
        // The pitch is measured before the slots are moved. A row with a single slot keeps 0,
        // which puts that slot in the middle.
        if (rows[r].slots.size() > 1 && rows[r].slots[0].slot && rows[r].slots[1].slot)
            pitch = rows[r].slots[1].slot->transform.localPosition.x - rows[r].slots[0].slot->transform.localPosition.x;
        // Offsets are symmetric about zero: at a pitch of 100, three rewards sit at -100, 0 and
        // 100, and two at -50 and 50.
        for (size_t k = 0; k < inRow; ++k)
            if (GameObject* g = rows[r].slots[k].slot.get())
                g->transform.localPosition.x = (static_cast<float>(k) - (static_cast<float>(inRow) - 1) / 2) * pitch;
        // Counts rewards and slots apart: a missing slot uses up an index but no reward. Rewards
        // beyond the last slot are granted without being shown.
        for (size_t index = 0; shown < rewards.size() && rows[r].row && index < rows[r].slots.size(); ++index) {
            co_await Wait::Seconds(0.2);
            if (!backpack || !landing) {
                BackpackAtRest(backpack.get(), backpackSlots.get(), backpackShine.get());
                co_return;
            }
            // A row that went took its slots along: the next row lays out what is left.
            if (!rows[r].row) break;
            const SlotRefs& part = rows[r].slots[index];
            if (!part.slot) continue;
            Transform* slot = &part.slot->transform;
            const Bonus* reward = rewards[shown];
            slot->gameObject.SetActive(true);
            if (part.icon) part.icon->sprite = reward->image;
            if (part.amount) part.amount->text = RewardLabel(*reward);
            if (reward->bonusType == BonusType::CurrencyCoins || reward->bonusType == BonusType::CurrencyGems) {
                // The icons are remembered by currency: one copy flies for each, whatever its
                // amount, and a non-empty list later starts that wallet's counter.
                auto& icons = reward->bonusType == BonusType::CurrencyCoins ? coinIcons : gemIcons;
                if (part.icon) icons.push_back(&part.icon->gameObject);
            }
            // The place in the grid has to be read before the slot is moved to the backpack, as it
            // is the end of the jump.
            const Vector3 home = slot->position();
            slot->SetPosition(landing->transform.position());
            Tween::Jump(*slot, home, 0.1f * Screen::pixelsPerUnit, 1, 0.6f);
            if (backpackSlots) slot->SetParent(&backpackSlots->transform, true);
            ++shown;
            // The number has already been raised, so the sounds run from BonusPicked1 upwards with
            // each reward shown.
            if (AudioManager::audioManager)
                AudioManager::audioManager->PlayEffect("BonusPicked" + std::to_string(shown));
        }
    }
    co_await Wait::Seconds(0.3);
    BackpackAtRest(backpack.get(), backpackSlots.get(), backpackShine.get());

    // The wallets drop a little into view, side by side, before the coins fly to them.
    const bool currency = !coinIcons.empty() || !gemIcons.empty();
    // Without a coin or gem icon nothing will fly, so the wallets stay where they are.
    for (GameObject* wallet : {walletCoins.get(), walletGems.get()})
        if (currency && wallet) SlidePanel(wallet, -kWalletDrop, 0.8f);
    // Shows the balance from before the claim, so that CountUp has something to climb from.
    if (Text* t = TextIn(walletCoins.get())) t->text = std::to_string(coinsBefore);
    if (Text* t = TextIn(walletGems.get())) t->text = std::to_string(gemsBefore);
    // Outlasts the 0.8 second drop and the last slot's jump, so fly reads icons and wallets at
    // rest.
    co_await Wait::Seconds(1.5);

    // Copies of the coins and gems fly: the grid keeps every reward it showed.
    auto fly = [this](std::vector<Ref<GameObject>>& icons, GameObject* wallet) {
        if (!wallet || !endPanel) return;
        for (auto& original : icons) {
            if (!original) continue;
            GameObject* icon = GameObject::Create("Flying", &endPanel->transform);
            icon->transform.size = original->transform.size;
            icon->transform.SetPosition(original->transform.position());
            if (auto* from = original->GetComponent<Image>()) {
                auto* image = icon->AddComponent<Image>();
                image->sprite = from->sprite;
                image->preserveAspect = from->preserveAspect;
                // A copy is decoration and must not catch taps meant for the buttons beneath it.
                image->raycastTarget = false;
            }
            Vector3 from = icon->transform.position();
            Vector3 to = wallet->transform.position();
            Vector2 dir{static_cast<float>(Random::Range(-10, 11)), static_cast<float>(Random::Range(-10, 11))};
            const float len = dir.Length();
            // Both random parts can be 0, and dividing by that length would give no valid
            // direction. Otherwise (3, 4) has length 5 and becomes (0.6, 0.8).
            dir = len > 0 ? dir / len : Vector2{0, 0};
            // The midpoint is pushed 0.9 units in that direction, so that several icons curve
            // along different paths to one wallet.
            Vector3 mid = (from + to) * 0.5f + Vector3{dir.x, dir.y, 0} * (0.9f * Screen::pixelsPerUnit);
            Tween::Path(icon->transform, {mid, to}, 0.9f, PathType::CatmullRom, PathMode::TopDown2D, 10);
            // Equal to the flight time, as is the wait after both calls, so the copies go just as
            // the bursts and counters start.
            GameObject::Destroy(icon, 0.9f);
        }
    };
    fly(coinIcons, walletCoins.get());
    fly(gemIcons, walletGems.get());
    co_await Wait::Seconds(0.9);

    auto burst = [this](GameObject* wallet) {
        if (particlesTemplate && wallet)
            PlayParticleCopy(*particlesTemplate, "WalletBurst", wallet->transform.parent(),
                             wallet->transform.position());
    };
    // The counters run up to the balances the grant has made.
    if (!coinIcons.empty()) {
        burst(walletCoins.get());
        StartRoutine(CountUp(walletCoins, coinsBefore, coinsAfter));
    }
    if (!gemIcons.empty()) {
        burst(walletGems.get());
        StartRoutine(CountUp(walletGems, gemsBefore, gemsAfter));
    }
    // The top bar says what the panel says: the winnings are credited at the cafe, shown here.
    if (Wallet* wallet = Wallet::Instance.get()) {
        // The top bar jumps straight to the final sums, while the wallets on the panel count up.
        if (wallet->CoinsPan) wallet->CoinsPan->text = Wallet::CounterText(coinsAfter);
        if (wallet->GemsPan) wallet->GemsPan->text = Wallet::CounterText(gemsAfter);
    }
}

// Besides the references it reports both counters and the stage derived from them, so a snapshot
// shows how far the level has come.
void MahjongGameManager::Inspect(nlohmann::json& out) const {
    out["bonusManager"] = PathOf(bonusManager.get());
    out["duration"] = duration;
    out["unbluredBG"] = PathOf(unbluredBG.get());
    out["topPanel"] = PathOf(topPanel.get());
    out["bottomPanel"] = PathOf(bottomPanel.get());
    out["fieldController"] = PathOf(fieldController.get());
    out["failPanel"] = PathOf(failPanel.get());
    out["endPanel"] = PathOf(endPanel.get());
    out["realBackPack"] = PathOf(realBackPack.get());
    out["levelColor"] = {levelColor.r, levelColor.g, levelColor.b, levelColor.a};
    out["levelCounter"] = PathOf(levelCounter.get());
    auto buttons = nlohmann::json::array();
    for (auto& b : toCafeButtons) buttons.push_back(PathOf(b.get()));
    out["toCafeButtons"] = buttons;
    out["particlesTemplate"] = PathOf(particlesTemplate.get());
    out["walletGems"] = PathOf(walletGems.get());
    out["walletCoins"] = PathOf(walletCoins.get());
    out["gamesCount"] = gamesCount;
    out["startGamesCount"] = startGamesCount;
    out["useBoostersState"] = useBoostersState;
    out["currentStage"] = GetCurrentStage();
}
