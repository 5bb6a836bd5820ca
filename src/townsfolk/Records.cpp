/*
 * Applies affection gains to a townsperson and converts the record to and from JSON. A gain that
 * completes a new heart is also reported to analytics. Loading passes each number through one
 * helper that holds it to the bounds set in the class, while a missing number falls back to the
 * field's default.
 */
#include "townsfolk/Records.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "engine/core/Log.h"

void Records::affection(int proposed) {
    if (readyToTalk) return;
    // Hearts are compared before Affection changes: going from 90 to a proposed 120 gives 1 > 0,
    // so heart 1 is reported.
    if (proposed / pointsPerHeart > Affection / pointsPerHeart && actualDialogNumber <= 2) {
        AnalyticsManager::SendNewHeart(spriteName, proposed / pointsPerHeart);
        readyToTalk = true;
    }
    // The argument is a new total, not an increment, so a lower one gives step 0 and takes nothing
    // away. From 290, a proposed 350 gives step 60 and is stored as 300.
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

namespace {
// The saved file can be tampered with: a number is read wide and brought into its range (a value
// of the wrong type still throws, and the file is then treated as damaged).
double Number(const nlohmann::json& j, const char* key, double fallback, double lo, double hi, const std::string& who) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw nlohmann::json::type_error::create(302, std::string(key) + " is not a number", &j);
    const double v = it->get<double>();
    // Tested before the range because NaN fails both comparisons and would reach the callers' int
    // casts.
    if (!std::isfinite(v)) return fallback;
    if (v < lo || v > hi) {
        Log::WarningOnce("Townsfolk records: " + std::string(key) + " of \"" + who + "\" is out of range; clamped");
        return std::clamp(v, lo, hi);
    }
    return v;
}
}  // namespace

void from_json(const nlohmann::json& j, Records& r) {
    // Required, unlike the other keys: a record without it throws. Read first because the range
    // warnings quote it.
    r.spriteName = j.at("spriteName").get<std::string>();
    const std::string& who = r.spriteName;
    r.Affection = static_cast<int>(Number(j, "Affection", 0, 0, Records::maxAffection, who));
    r.readyToTalk = j.value("readyToTalk", false);
    r.readyToGiveQuest = j.value("readyToGiveQuest", false);
    r.actualDialogNumber = static_cast<int>(Number(j, "actualDialogNumber", 0, 0, Records::maxSceneNumber, who));
    r.actualTaskNumber = static_cast<int>(Number(j, "actualTaskNumber", 0, 0, Records::maxSceneNumber, who));
    r.questInProgress = j.value("questInProgress", false);
    r.affectionMult = static_cast<float>(Number(j, "affectionMult", 1, 0, Records::maxAffectionMult, who));
}
