#pragma once
#include <string>
#include <vector>

#include "townsfolk/DialogPresenter.h"
#include "townsfolk/TutorActions.h"

// The first-run tutorial's talking character: types phrases of a plain list instead of a script.
class Dialog : public DialogPresenter {
    TC_COMPONENT(Dialog)
public:
    std::vector<TutorActions> phrases;

    void SetPhrases(const std::vector<std::string>& texts);
    void TransformToMahjong() override;
    void TransformToCafe() override;

    void Inspect(nlohmann::json& out) const override;

protected:
    const std::string* TextFor(int id) const override;
    bool WaitsForEarlierText() const override { return false; }
    Routine ShowBubbleRoutine() override;
    Vector3 BubbleSizeForShow() const override;
};
