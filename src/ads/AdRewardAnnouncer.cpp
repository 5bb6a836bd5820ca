/*
 * Shows one reward message at a time, with a newer one replacing the text and restarting the
 * slide.
 */
#include "ads/AdRewardAnnouncer.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"

void AdRewardAnnouncer::Bind(const Parts& parts) {
    assert(parts.text);  // a banner with nothing to say
    text = parts.text;
}

void AdRewardAnnouncer::Start() {
    OnAdReward.AddForLifeOf(this, &AdRewardAnnouncer::Announce);
    // The place the banner has at start is its resting place, to which each announcement returns.
    initPos = transform.localPosition;
}

void AdRewardAnnouncer::Announce(std::string message) {
    text->text = std::move(message);
    // A second reward takes over the banner where it is.
    if (running_) StopRoutine(running_);
    // The old slide would otherwise go on moving the banner against the new one.
    Tween::Kill(transform);
    running_ = StartRoutine(Announcement());
}

// With the default durations the banner arrives after 0.3 s, leaves at 2.6 s and is back at 2.9 s.
Routine AdRewardAnnouncer::Announcement() {
    Tween::LocalMove(transform, {0, 0, 0}, popUpDur).SetIgnoreTimeScale();
    co_await Wait::Realtime(popUpDur + stayDur);
    Tween::LocalMove(transform, initPos, popUpDur).SetIgnoreTimeScale();
    co_await Wait::Realtime(popUpDur);
    running_ = {};
}

void AdRewardAnnouncer::Inspect(nlohmann::json& out) const {
    out["text"] = UiInspect::PathOf(text.get());
    out["popUpDur"] = popUpDur;
    out["stayDur"] = stayDur;
    out["initPos"] = nlohmann::json::array({initPos.x, initPos.y, initPos.z});
}
