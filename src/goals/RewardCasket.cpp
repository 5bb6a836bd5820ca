/*
 * Shows the number of rewarded videos watched as lit segments and decides what a tap does. The
 * count lives in PrefStore and is only read here: when AdManager reports a video played or the
 * wheel reports the casket emptied, CountRewarded reads it again and redraws. ClickOnCasket checks
 * the same count at each tap. Bind has to come before Start, which draws the first state and hooks
 * up the signals.
 */
#include "goals/RewardCasket.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "ads/AdManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/tween/Animation.h"
#include "engine/ui/UiInspect.h"
#include "goals/CasketRoulette.h"
#include "shell/PrefKeys.h"

void RewardCasket::Bind(const Parts& parts) {
    // The casket cannot count, say what it is for or show that it is full without these.
    assert(!parts.progressCounter.empty() && parts.description && parts.readyMark && parts.readyBadge);
    progressCounter.clear();
    // Runs parallel to progressCounter, so both are cleared and filled together; a second Bind
    // replaces the first.
    filledMarks_.clear();
    for (const Segment& s : parts.progressCounter) {
        assert(s.segment && s.filled);
        progressCounter.push_back(s.segment);
        filledMarks_.push_back(s.filled);
    }
    description = parts.description;
    readyMark = parts.readyMark;
    readyBadge = parts.readyBadge;
}

void RewardCasket::Start() { Init(); }

void RewardCasket::Init() {
    CountRewarded();
    // Subscriptions of a component end with it.
    if (AdManager* ads = AdManager::Ensure()) ads->OnRewardedPlayed.AddForLifeOf(this, &RewardCasket::CountRewarded);
    if (CasketRoulette* wheel = casketRoulette.get())
        wheel->OnCasketEmptied.AddForLifeOf(this, &RewardCasket::CountRewarded);
}

int RewardCasket::filled() const { return PrefStore::GetInt(PrefKeys::rewardedCouter, 0); }

bool RewardCasket::full() const { return filled() >= static_cast<int>(progressCounter.size()); }

void RewardCasket::CountRewarded() {
    const int count = filled();
    // With three segments and a count of 2, marks 0 and 1 light up; a count above 3 lights all
    // three.
    for (size_t k = 0; k < filledMarks_.size(); ++k)
        if (GameObject* filled = filledMarks_[k].get()) filled->SetActive(static_cast<int>(k) < count);
    readyMark->SetActive(full());
    readyBadge->SetActive(full());
}

void RewardCasket::ClickOnCasket() {
    if (!full()) {
        if (infoShown) description->PlayBackward("Show");
        else description->Play("Show");
        infoShown = !infoShown;
        return;
    }
    // A description still open from before the casket filled is folded away, so the next tap on an
    // unfilled casket shows it again.
    if (infoShown) description->PlayBackward("Show");
    infoShown = false;
    if (casketRoulette) casketRoulette->OpenRoulette();
}

void RewardCasket::Inspect(nlohmann::json& out) const {
    nlohmann::json segments = nlohmann::json::array();
    for (const auto& s : progressCounter) segments.push_back(UiInspect::PathOf(s.get()));
    out["progressCounter"] = segments;
    out["description"] = UiInspect::PathOf(description.get());
    out["casketRoulette"] = UiInspect::PathOf(casketRoulette.get());
    out["infoShown"] = infoShown;
    out["rewardedCouter"] = filled();
    out["full"] = full();
}
