/*
 * Runs a timer dial by scaling it in and out and filling its image over a given time; hiding only
 * scales it to zero, so the object stays active.
 */
#include "cafe/CookingTimer.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "shell/Tweening.h"

void CookingTimer::ShowTimer() {
    gameObject.SetActive(true);
    transform.localScale = {0, 0, 1};
    Tweening::Scale(transform, {1, 1, 1}, 0.3f);
}

void CookingTimer::HideTimer() { Tweening::Scale(transform, {0, 0, 1}, 0.3f); }

void CookingTimer::ResetTimer() {
    if (fill) fill->fillAmount = 0;
}

void CookingTimer::Punch() {  // Out to 1.05 of its size and back.
    Tweening::PingPongScale(transform, {0.05f, 0.05f, 0}, 0.2f);
}

void CookingTimer::StartTimer(float time) { StartRoutine(TimerFlow(time)); }

Routine CookingTimer::TimerFlow(float time) {
    if (fill) {
        fill->fillAmount = 0;
        Tweening::TweenFillTo(*fill, 1, time);
    }
    // The last half second is kept for the ending: for 3 seconds the punch starts at 2.5 and the
    // shrink at 2.7, ending at 3. Times of 0.5 or less punch at once.
    if (time - 0.5f > 0) co_await Wait::Seconds(time - 0.5f);
    Punch();
    co_await Wait::Seconds(0.2f);
    HideTimer();
}

void CookingTimer::Inspect(nlohmann::json& out) const {
    out["fill"] = fill ? nlohmann::json(fill->gameObject.Path()) : nlohmann::json(nullptr);
}
