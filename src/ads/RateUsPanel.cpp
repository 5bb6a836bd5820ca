/*
 * Decides when the rating panel may appear, shows it and records the answer, with its lasting
 * state in PrefStore keys. Won levels raise a counter, Due() weighs it against earlier asks and
 * answers, and Show() resets it and notes the ask. Each answer writes its own key and ends in
 * Hide(), which passes control to the callback left by AskThen().
 */
#include "ads/RateUsPanel.h"

#include <nlohmann/json.hpp>

#include "ads/ReviewPrompt.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Clock.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Sprites.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "shell/PrefKeys.h"

namespace {
// The local date as digits, good only for telling two days apart: from February 28 to March 1 the
// value jumps by 73. Waits in days use DeviceDay().
int Today() {
    const DateTime now = Clock::Now();
    return now.Year() * 10000 + now.Month() * 100 + now.Day();
}
}  // namespace

// Reads the local date as if it were a UTC midnight, so the division by 86400 seconds is exact and
// the count turns over at local midnight. A date that cannot be built gives 0.
int RateUsPanel::DeviceDay() {
    const DateTime now = Clock::Now();
    const auto midnight = DateTime::FromUtc(now.Year(), now.Month(), now.Day());
    return midnight ? static_cast<int>(midnight->UnixSeconds() / 86400) : 0;
}

bool RateUsPanel::Due() {
    if (PrefStore::HasKey(PrefKeys::game_rated) || PrefStore::HasKey(PrefKeys::RateUsDeclined)) return false;
    if (PrefStore::GetInt(PrefKeys::RateUsAsked, 0) >= maxAsks) return false;
    if (PrefStore::GetInt(PrefKeys::RateUsWins, 0) < winsBefore) return false;
    // "Later" on day 100 blocks day 106 (6 < 7) and lets day 107 through; a device clock set back
    // gives a negative difference and also blocks.
    if (PrefStore::HasKey(PrefKeys::RateUsLaterDay) &&
        DeviceDay() - PrefStore::GetInt(PrefKeys::RateUsLaterDay, 0) < laterDays)
        return false;
    return PrefStore::GetInt(PrefKeys::RateUsShownDay, 0) != Today();
}

void RateUsPanel::CountWin() {
    if (PrefStore::GetInt(PrefKeys::Day, 1) >= firstDay)
        PrefStore::SetInt(PrefKeys::RateUsWins, PrefStore::GetInt(PrefKeys::RateUsWins, 0) + 1);
}

bool RateUsPanel::LevelWon() {
    CountWin();
    if (!Due()) return false;
    Show();
    return gameObject.activeSelf();
}

bool RateUsPanel::AskThen(std::function<void()> then) {
    if (!Due()) {
        if (then) then();
        return false;
    }
    Show();
    then_ = std::move(then);
    return true;
}

// Checks just the two final answers: a direct call skips the other limits in Due() yet still uses
// up one ask.
void RateUsPanel::Show() {
    if (PrefStore::HasKey(PrefKeys::game_rated) || PrefStore::HasKey(PrefKeys::RateUsDeclined)) return;
    {
        PrefStore::Batch batch;
        PrefStore::SetInt(PrefKeys::RateUsShownDay, Today());
        PrefStore::SetInt(PrefKeys::RateUsAsked, PrefStore::GetInt(PrefKeys::RateUsAsked, 0) + 1);
        PrefStore::SetInt(PrefKeys::RateUsWins, 0);
    }
    rating_ = false;
    SetStars(stars);
    gameObject.SetActive(true);
    if (GameObject* window = card.get()) {
        window->transform.localScale = {0.85f, 0.85f, 1};
        Tween::Scale(window->transform, {1, 1, 1}, 0.3f).SetIgnoreTimeScale().SetEase(Ease::OutBack);
    }
    StartRoutine(ShowSequence());
}

Routine RateUsPanel::ShowSequence() {
    co_await RequestReviewInfo();
    reviewInfoRequested = true;
    co_await Wait::Seconds(5);
}

Routine RateUsPanel::RequestReviewInfo() {
    ReviewPrompt::RequestReviewInfo();
    co_await Wait::Frame();
}

void RateUsPanel::OnClickRateUs() {
    if (rating_) return;
    rating_ = true;
    StartRoutine(ClickSequence());
}

Routine RateUsPanel::ClickSequence() {
    co_await Wait::Frame();
    co_await ReviewFlow();
}

Routine RateUsPanel::ReviewFlow() {
    ReviewPrompt::LaunchReviewFlow();
    co_await Wait::Frame();
    PrefStore::SetInt(PrefKeys::game_rated, 1);
    Hide();
}

void RateUsPanel::OnClickLater() {
    PrefStore::SetInt(PrefKeys::RateUsLaterDay, DeviceDay());
    Hide();
}

void RateUsPanel::OnClickNoThanks() {
    PrefStore::SetInt(PrefKeys::RateUsDeclined, 1);
    Hide();
}

void RateUsPanel::Hide() {
    gameObject.SetActive(false);
    // The callback is moved out and the member cleared before the call, so the callback can start
    // a new AskThen() without its successor being wiped.
    if (auto then = std::move(then_)) {
        then_ = nullptr;
        then();
    }
}

void RateUsPanel::SetStars(int count) {
    stars = count < 1 ? 1 : (count > 5 ? 5 : count);
    // With 3 stars, indexes 0 to 2 are filled, 3 and 4 are empty, and index 2, the last filled
    // one, gets the punch.
    for (size_t i = 0; i < starImages.size(); ++i) {
        Image* image = starImages[i].get();
        if (!image) continue;
        const char* sprite = static_cast<int>(i) < stars ? "Star" : "StarEmpty";
        if (Sprites::Has(sprite)) image->sprite = Sprites::Get(sprite);
        if (static_cast<int>(i) != stars - 1) continue;
        Tween::Kill(image->transform, true);
        Tween::PunchScale(image->transform, {0.2f, 0.2f, 0}, 0.3f).SetIgnoreTimeScale();
    }
}

void RateUsPanel::Inspect(nlohmann::json& out) const {
    out["N"] = N;
    out["Nmax"] = Nmax;
    out["reviewInfoRequested"] = reviewInfoRequested;
    out["stars"] = stars;
}
