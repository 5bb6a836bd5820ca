#include "goals/RewardCasket.h"

#include <nlohmann/json.hpp>

#include "ads/AdManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/tween/Animation.h"
#include "engine/ui/UiInspect.h"
#include "goals/CasketRoulette.h"
#include "shell/PrefKeys.h"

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
    for (size_t k = 0; k < progressCounter.size(); ++k) {
        GameObject* segment = progressCounter[k].get();
        if (!segment || segment->transform.childCount() < 2) continue;
        segment->transform.GetChild(1)->gameObject.SetActive(static_cast<int>(k) < count);
    }
    if (readyMark) readyMark->SetActive(full());
    if (readyBadge) readyBadge->SetActive(full());
}

void RewardCasket::ClickOnCasket() {
    if (!full()) {
        if (Animation* tip = description.get()) {
            if (infoShown) tip->PlayBackward("Show");
            else tip->Play("Show");
        }
        infoShown = !infoShown;
        return;
    }
    if (infoShown && description) description->PlayBackward("Show");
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
