#pragma once
#include <functional>

#include "cafe/MergeGenerator.h"

class SpriteRenderer;

// The ramen station: a pot of noodles cooks on the stove before the bowl goes on the counter.
class RamenMergeGenerator : public MergeGenerator {
    TC_COMPONENT(RamenMergeGenerator)
public:
    SpriteRenderer* noodles = nullptr;
    std::function<GameObject*(Transform& parent)> pot;
    GameObject* potPivot = nullptr;
    GameObject* potCookPivot = nullptr;
    GameObject* tempPot = nullptr;

    Routine GenerateProcess() override;
    void GenerateMealBase() override;

    void Inspect(nlohmann::json& out) const override;
};
