#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

// One townsperson's standing with the cafe. Field order is also the key order of the saved file.
class Records {
public:
    std::string spriteName;
    int Affection = 0;
    bool readyToTalk = false;
    bool readyToGiveQuest = false;
    int actualDialogNumber = 0;
    int actualTaskNumber = 0;
    bool questInProgress = false;
    float affectionMult = 1;

    static constexpr int pointsPerHeart = 100;
    static constexpr int maxAffection = 300;
    // Bounds a saved record is held to when read.
    static constexpr int maxSceneNumber = 10000;
    static constexpr float maxAffectionMult = 10;

    int affection() const { return Affection; }
    // Runs the gain rule: nothing while a dialog waits; a new heart (within the first three scenes)
    // makes the townsperson ready to talk; at most 100 points stored per gain, 300 at most in all.
    void affection(int proposed);
};

// Ordered, so the file keeps the field order.
void to_json(nlohmann::ordered_json& j, const Records& r);
void from_json(const nlohmann::json& j, Records& r);
