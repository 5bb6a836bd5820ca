#include "goals/DailyRewardsPanel.h"

#include <algorithm>
#include <cassert>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/PrefStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "goals/DailyRewardContainer.h"
#include "shell/Bonus.h"
#include "shell/PrefKeys.h"
#include "shell/Wallet.h"

namespace {
// Days from 1970-01-01 of a proleptic Gregorian date.
long DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
}  // namespace

int DailyRewardsPanel::loginDayCouter() const { return PrefStore::GetInt(PrefKeys::loginDayCouter, 0); }
void DailyRewardsPanel::SetLoginDayCouter(int value) { PrefStore::SetInt(PrefKeys::loginDayCouter, value); }

std::string DailyRewardsPanel::DateKeyText(DateTime moment) { return Clock::FormatSaved(moment.ToLocal().Date()); }

long DailyRewardsPanel::CalendarDay(DateTime moment) {
    const DateTime local = moment.ToLocal();
    return DaysFromCivil(local.Year(), local.Month(), local.Day());
}

std::optional<long> DailyRewardsPanel::CalendarDay(std::string_view text) {
    // "YYYY-MM-DD HH:MM:SS", then an optional " +hh:mm". The calendar day is the one written: the
    // player's own day at the time of the claim.
    constexpr size_t kBase = 19;
    if (!Clock::Parse(text)) return std::nullopt;
    const auto parsed = Clock::Parse(text.substr(0, std::min(text.size(), kBase)));
    if (!parsed) return std::nullopt;
    return CalendarDay(*parsed);
}

void DailyRewardsPanel::Bind(const Parts& parts) {
    // The calendar cannot be shown, claimed or closed without these.
    assert(!parts.bonuses.empty() && parts.panel && parts.card && parts.background);
    assert(parts.animator && parts.animateWinnerHolder && parts.animateText);
    bonuses.assign(parts.bonuses.begin(), parts.bonuses.end());
    panel = parts.panel;
    card_ = parts.card;
    background = parts.background;
    animator = parts.animator;
    animateWinnerHolder = parts.animateWinnerHolder;
    animateText = parts.animateText;
}

void DailyRewardsPanel::Start() {
    if (Image* bg = background.get()) shownAlpha_ = bg->color.a;
    CheckLogin();
}

void DailyRewardsPanel::CheckLogin() {
    const DateTime now = Clock::Now();
    if (PrefStore::HasKey(loginKey)) {
        const auto stored = CalendarDay(PrefStore::GetString(loginKey));
        if (!stored) {
            // A damaged date: start the streak again rather than lock the panel away.
            Log::Warning("daily rewards: unreadable " + loginKey + ", the streak starts again");
            SetLoginDayCouter(1);
            ShowPanel();
            return;
        }
        const long gap = CalendarDay(now) - *stored;
        if (gap < 0) {
            // Claimed on a date the clock has since come back from: that claim is today's, and
            // the streak starts again tomorrow rather than once the clock reaches the date.
            PrefStore::SetString(loginKey, DateKeyText(now));
            SetLoginDayCouter(1);
            return;
        }
        if (gap == 0) return;  // claimed today
        if (gap > 1) SetLoginDayCouter(1);
        ShowPanel();
        return;
    }
    SetLoginDayCouter(1);
    if (PrefStore::GetInt(PrefKeys::Day, 0) < 2) {
        PrefStore::SetString(loginKey, DateKeyText(now));
        return;
    }
    ShowPanel();
}

void DailyRewardsPanel::ShowPanel() {
    if (bonuses.empty()) return;
    int a = loginDayCouter() - 1;
    if (a < 0 || a >= static_cast<int>(bonuses.size())) {
        SetLoginDayCouter(1);
        a = 0;
    }
    for (int i = 0; i < static_cast<int>(bonuses.size()); ++i)
        if (DailyRewardContainer* slot = bonuses[i].get())
            slot->SetState(i < a    ? DailyRewardContainer::State::Claimed
                           : i == a ? DailyRewardContainer::State::Current
                                    : DailyRewardContainer::State::Waiting);
    claiming_ = false;
    panel->SetActive(true);
    card_->SetActive(true);
    // Back to the veil as built: at full alpha it would hide the cafe the panel opens over.
    if (Image* bg = background.get()) bg->color.a = shownAlpha_;
}

void DailyRewardsPanel::ClaimReward() {
    if (claiming_) return;  // one grant per panel, whatever the taps
    const int index = loginDayCouter() - 1;
    if (index < 0 || index >= static_cast<int>(bonuses.size())) return;
    claiming_ = true;
    // The gift and the day it was taken reach the save together.
    PrefStore::Batch batch;
    DailyRewardContainer* slot = bonuses[index].get();
    const Bonus* bonus = slot ? slot->bonus : nullptr;
    if (bonus) {
        if (Wallet* wallet = Wallet::Instance.get()) wallet->GrantBonus(*bonus, false);
        if (Text* t = animateText.get())
            t->text = std::to_string(bonus->Amount()) + " " + bonus->bonusName + " gained!";
        if (Image* picture = animateWinnerHolder.get()) picture->sprite = bonus->image;
    }
    if (GameObject* anim = animator.get()) {
        anim->SetActive(true);
        anim->transform.localScale = {0.3f, 0.3f, 1};
        Tween::Kill(anim->transform);
        Tween::Scale(anim->transform, {1, 1, 1}, 0.45f).SetEase(Ease::OutBack).SetIgnoreTimeScale();
    }
    PrefStore::SetString(loginKey, DateKeyText(Clock::Now()));
    SetLoginDayCouter(loginDayCouter() + 1);
    HidePanel(animationLength);
}

void DailyRewardsPanel::HidePanel() {
    StopAllRoutines();
    if (GameObject* p = panel.get()) p->SetActive(false);
}

void DailyRewardsPanel::HidePanel(float waitTime) {
    card_->SetActive(false);
    StartRoutine(Hide(waitTime));
}

Routine DailyRewardsPanel::Hide(float waitTime) {
    if (waitTime > 1) co_await Wait::Realtime(waitTime - 1);
    if (Image* bg = background.get()) Tween::Alpha(*bg, 0, 1).SetIgnoreTimeScale();
    co_await Wait::Realtime(1);
    if (GameObject* anim = animator.get()) anim->SetActive(false);
    if (GameObject* p = panel.get()) p->SetActive(false);
}

void DailyRewardsPanel::Inspect(nlohmann::json& out) const {
    out["loginKey"] = loginKey;
    out["loginDay"] = PrefStore::GetString(loginKey);
    out["loginDayCouter"] = loginDayCouter();
    const GameObject* p = panel.get();
    out["shown"] = p && p->activeSelf();
    nlohmann::json slots = nlohmann::json::array();
    for (const auto& slot : bonuses) {
        nlohmann::json s;
        if (slot) slot->Inspect(s);
        slots.push_back(s);
    }
    out["bonuses"] = slots;
}
