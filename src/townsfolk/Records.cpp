/*
 * Applies affection gains to a townsperson's record and converts the record to and from JSON.
 */
#include "townsfolk/Records.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "engine/core/Log.h"

void Records::affection(int proposed) {
    if (readyToTalk) return;
    if (proposed / pointsPerHeart > Affection / pointsPerHeart && actualDialogNumber <= 2) {
        AnalyticsManager::SendNewHeart(spriteName, proposed / pointsPerHeart);
        readyToTalk = true;
    }
    // A proposal below the stored value gives a step of 0, so affection never falls here. From 80,
    // a proposal of 120 crosses into heart 1 and stores 120; from 250, one of 340 is held at 300.
    int step = std::clamp(proposed - Affection, 0, pointsPerHeart);
    Affection = std::min(Affection + step, maxAffection);
}

void to_json(nlohmann::ordered_json& j, const Records& r) {
    j = nlohmann::ordered_json{{"spriteName", r.spriteName},
                               {"Affection", r.Affection},
                               {"readyToTalk", r.readyToTalk},
                               {"readyToGiveQuest", r.readyToGiveQuest},
                               {"actualDialogNumber", r.actualDialogNumber},
                               {"actualTaskNumber", r.actualTaskNumber},
                               {"questInProgress", r.questInProgress},
                               {"affectionMult", r.affectionMult}};
}

void from_json(const nlohmann::json& j, Records& r) {
    // Only the name is required: at() throws when it is absent, while the other fields fall back
    // to the defaults of a new record.
    r.spriteName = j.at("spriteName").get<std::string>();
    r.Affection = j.value("Affection", 0);
    r.readyToTalk = j.value("readyToTalk", false);
    r.readyToGiveQuest = j.value("readyToGiveQuest", false);
    r.actualDialogNumber = j.value("actualDialogNumber", 0);
    r.actualTaskNumber = j.value("actualTaskNumber", 0);
    r.questInProgress = j.value("questInProgress", false);
    r.affectionMult = j.value("affectionMult", 1.0f);
}
