#pragma once
#include <functional>

#include "cafe/MergeGenerator.h"
#include "engine/core/Object.h"

class SpriteRenderer;

// The ramen station: a pot of noodles cooks on the stove before the bowl goes on the counter.
class RamenMergeGenerator : public MergeGenerator {
    TC_COMPONENT(RamenMergeGenerator)
public:
    Ref<SpriteRenderer> noodles;
    std::function<GameObject*(Transform& parent)> pot;
    Ref<GameObject> potPivot;
    Ref<GameObject> potCookPivot;
    Ref<GameObject> tempPot;

    Routine GenerateProcess() override;
    void GenerateMealBase() override;

    void Inspect(nlohmann::json& out) const override;
};
