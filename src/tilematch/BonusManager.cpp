/*
 * Runs a level's combo meter and keeps the list of rewards it has won. Each combo event queues one
 * fill, and a single Fills routine works through the queue, moving the meter frame by frame and
 * pausing for WinReward when it is full. A win moves the front of `bonuses` to `bonusesGained`,
 * and ClaimReward later pays out that list and sends the totals to analytics. The booster and
 * combo listeners last from a stage's start or continue to its end, while the gem listener lasts
 * for the scene.
 */
#include "tilematch/BonusManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "shell/AudioManager.h"
#include "shell/Bonus.h"
#include "shell/BoosterStock.h"
#include "shell/PrefKeys.h"
#include "shell/Wallet.h"
#include "tilematch/BoosterController.h"
#include "tilematch/DeckContainer.h"
#include "tilematch/MahjongFail.h"

namespace {
// Below 1 because ten float additions per fill may land slightly short. With fills of 0.25 on a
// meter that ends at 1, the fourth passes 0.97 and the third, at about 0.75, does not.
constexpr float kWinAbove = 0.97f;
constexpr int kFrames = 10;

nlohmann::json Names(const std::vector<const Bonus*>& list) {
    auto out = nlohmann::json::array();
    for (const Bonus* b : list) out.push_back(b ? nlohmann::json(b->bonusName) : nlohmann::json(nullptr));
    return out;
}
nlohmann::json Totals(const std::map<BonusType, float>& totals) {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [type, value] : totals) out[ToString(type)] = value;
    return out;
}
nlohmann::json PathOf(const GameObject* g) { return g ? nlohmann::json(g->Path()) : nlohmann::json(nullptr); }
nlohmann::json PathOf(const Component* c) { return c ? nlohmann::json(c->gameObject.Path()) : nlohmann::json(nullptr); }

// Without a wallet in the scene the grant goes straight to the saved keys the wallet collects.
void GrantWithoutWallet(const Bonus& reward) {
    const int n = reward.Amount();
    // Adds n to the saved count. Booster stocks are read through ReadBoosterStock and currencies
    // directly, but both are written back the same way.
    auto add = [n](const char* key, bool booster) {
        const int now = booster ? ReadBoosterStock(key) : PrefStore::GetInt(key, 0);
        PrefStore::SetInt(key, now + n);
    };
    switch (reward.bonusType) {
        case BonusType::CurrencyCoins:
            add(PrefKeys::BonusCoins, false);
            AnalyticsManager::SendMahjongReward(n, "Coins");
            break;
        case BonusType::CurrencyGems:
            add(PrefKeys::BonusGems, false);
            AnalyticsManager::SendMahjongReward(n, "Gems");
            break;
        case BonusType::BoosterBoomerang:
            add(PrefKeys::Boomerang, true);
            AnalyticsManager::SendMahjongReward(n, "Boomerang");
            break;
        case BonusType::BoosterShuffle:
            add(PrefKeys::Shuffle, true);
            AnalyticsManager::SendMahjongReward(n, "Shuffle");
            break;
        case BonusType::BoosterEraser:
            add(PrefKeys::Eraser, true);
            AnalyticsManager::SendMahjongReward(n, "Eraser");
            break;
        // The full amount goes to each of the three stocks under one analytics report: n = 2 adds
        // two of each, six in all.
        case BonusType::BoosterEach:
            add(PrefKeys::Boomerang, true);
            add(PrefKeys::Shuffle, true);
            add(PrefKeys::Eraser, true);
            AnalyticsManager::SendMahjongReward(n, "BoosterEach");
            break;
    }
}
}  // namespace

void BonusManager::Awake() {
    gainedRes.clear();
    spentRes.clear();
    // Starts these totals at zero, so the level report names them even when nothing was spent.
    // `gainedRes` gets an entry only when a reward is claimed.
    for (BonusType t : {BonusType::BoosterBoomerang, BonusType::BoosterEraser, BonusType::BoosterShuffle,
                        BonusType::CurrencyGems, BonusType::CurrencyCoins})
        spentRes[t] = 0;
    if (!progressBar) progressBar = gameObject.GetComponentInChildren<Slider>(true);
    SetValue(0);
    if (rewardImageTransform && !rewardImage) rewardImage = rewardImageTransform->GetComponent<Image>();
    // Nulls go before the shuffle, since a null at the front would show as no reward while others
    // still wait.
    bonuses.erase(std::remove(bonuses.begin(), bonuses.end(), nullptr), bonuses.end());
    Shuffle(bonuses);
    ShowNextReward();
}

// The gem continue is raised while the stage is over, so the count listens for the whole scene.
void BonusManager::Start() { MahjongFail::OnRevive.AddForLifeOf(this, &BonusManager::SpendGems); }

// A Fisher-Yates shuffle: each position swaps with a random one from itself to the end. For three
// entries, k = 0 picks among 0 to 2 and k = 1 among 1 to 2. It relies on Range leaving out its
// upper bound, as `count` is no valid index.
void BonusManager::Shuffle(std::vector<const Bonus*>& list) {
    const int count = static_cast<int>(list.size());
    for (int k = 0; k + 1 < count; ++k)
        std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(Random::Range(k, count))]);
}

void BonusManager::StartGame() { Subscribe(); }
void BonusManager::ReviveGame() { Subscribe(); }
void BonusManager::EndGame() { gameConnections_.clear(); }

void BonusManager::Subscribe() {
    // Dropping the old connections first keeps a start and a continue without an end between them
    // from counting every event twice.
    gameConnections_.clear();
    gameConnections_.push_back(DeckContainer::OnComboCheckEnded.Add(this, &BonusManager::ProgressUpdate));
    gameConnections_.push_back(BoosterController::OnBoomerangActive.Add(this, &BonusManager::SpendBoomerang));
    gameConnections_.push_back(BoosterController::OnShuffleActive.Add(this, &BonusManager::SpendShuffle));
    gameConnections_.push_back(BoosterController::OnEraserActive.Add(this, &BonusManager::SpendEraser));
}

void BonusManager::SpendGems(bool gemsUsed) {
    // A continue paid with gems counts as 10 gems; one without gems adds nothing.
    if (gemsUsed) spentRes[BonusType::CurrencyGems] += 10;
}

const Bonus* BonusManager::NextReward() const {
    const auto& list = cycling_ ? bonusesGained : bonuses;
    return list.empty() ? nullptr : list.front();
}

void BonusManager::ShowNextReward() {
    // The switch is one way: from here on `bonusesGained` supplies the reward shown. With both
    // lists empty there is no reward and the image loses its sprite.
    if (bonuses.empty() && !bonusesGained.empty()) cycling_ = true;
    const Bonus* next = NextReward();
    if (rewardImage) rewardImage->sprite = next ? next->image : nullptr;
}

float BonusManager::Value() const { return progressBar ? progressBar->value() : 0.f; }

void BonusManager::SetValue(float value) {
    // The clamp keeps a fill that overshoots at the slider's end. Without a slider nothing is
    // stored and Value stays 0, so no reward is ever won.
    if (progressBar) progressBar->SetValue(std::clamp(value, progressBar->minValue, progressBar->maxValue));
}

// Triples that clear while the meter still moves wait their turn, so none is lost or counted twice.
void BonusManager::ProgressUpdate() {
    ++pendingFills_;
    if (!filling_) StartRoutine(Fills());
}

Routine BonusManager::Fills() {
    // Set before the first wait, so a combo during this run only raises `pendingFills_` and the
    // loop below picks it up instead of a second routine moving the same meter.
    filling_ = true;
    while (pendingFills_ > 0) {
        --pendingFills_;
        incrementing = true;
        co_await MoveMeter(Value() + progressPerCombo);
        incrementing = false;
        // Awaited inside the loop, so the next queued fill starts from the emptied meter.
        if (Value() > kWinAbove) co_await WinReward();
    }
    filling_ = false;
}

Routine BonusManager::MoveMeter(float to) {
    // The step is fixed at the start and added once per frame: from 0 to 0.25 it is 0.025, ten
    // times. Since each step adds to the current value, nothing else may move the meter meanwhile.
    const float step = (to - Value()) / kFrames;
    for (int k = 0; k < kFrames; ++k) {
        co_await Wait::EndOfFrame();
        SetValue(Value() + step);
    }
}

Routine BonusManager::WinReward() {
    if (AudioManager::audioManager) AudioManager::audioManager->PlayEffect("BonusToBackPack");
    co_await MoveMeter(0);
    // Removes the rounding left by the ten steps down.
    SetValue(0);
    if (rewardImageTransform && rewardBackpack) {
        const Transform& from = rewardImageTransform->transform;
        // A copy flies to the backpack, so the original image can stay beside the meter and show
        // the next reward at once. It takes its sprite here, before ShowNextReward changes it.
        GameObject* copy = GameObject::Create("RewardFlight", from.parent());
        copy->transform.localPosition = from.localPosition;
        copy->transform.size = from.size;
        auto* image = copy->AddComponent<Image>();
        image->sprite = rewardImage ? rewardImage->sprite : nullptr;
        image->raycastTarget = false;
        Tween::Jump(copy->transform, rewardBackpack->transform.position(), 1.8f * Screen::pixelsPerUnit, 1, 1.0f);
        Tween::Scale(copy->transform, {0.6f, 0.6f, 1}, 1.0f);
        // The same 1 second as the jump and the shrink, so the copy goes when it arrives.
        GameObject::Destroy(copy, 1.0f);
    }
    if (cycling_) {
        // Only the order changes: A, B, C becomes B, C, A. Nothing is added to the list, so a
        // reward won again while cycling is not granted a second time.
        if (!bonusesGained.empty()) std::rotate(bonusesGained.begin(), bonusesGained.begin() + 1, bonusesGained.end());
    } else if (!bonuses.empty()) {
        bonusesGained.push_back(bonuses.front());
        bonuses.erase(bonuses.begin());
    }
    ShowNextReward();
}

void BonusManager::ClaimReward() {
    // The list is not emptied, so each call grants all of it; call this once per won level. The
    // totals add up `bonusValue`, while the grant without a wallet uses Amount().
    for (const Bonus* reward : bonusesGained) {
        if (!reward) continue;
        gainedRes[reward->bonusType] += reward->bonusValue;
        if (Wallet::Instance) Wallet::Instance->GrantBonus(*reward, true);
        else GrantWithoutWallet(*reward);
    }
    AnalyticsManager::SendMahjongResult(gainedRes, spentRes);
}

void BonusManager::Inspect(nlohmann::json& out) const {
    out["progressBar"] = PathOf(progressBar.get());
    out["rewardImageTransform"] = PathOf(rewardImageTransform.get());
    out["rewardImage"] = PathOf(rewardImage.get());
    out["rewardBackpack"] = PathOf(rewardBackpack.get());
    out["incrementing"] = incrementing;
    // While cycling, the won list stands in for the empty one, so the first name is still the
    // reward shown beside the meter.
    out["bonuses"] = Names(cycling_ ? bonusesGained : bonuses);
    out["bonusesGained"] = Names(bonusesGained);
    out["progressPerCombo"] = progressPerCombo;
    out["gainedRes"] = Totals(gainedRes);
    out["spentRes"] = Totals(spentRes);
    out["value"] = Value();
    out["pendingFills"] = pendingFills_;
}
