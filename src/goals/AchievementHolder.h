#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Achievement;
class Button;
class GameObject;
class Image;
class Text;

// One card of the achievements panel: what is counted, how far along, and the claim button.
class AchievementHolder : public Component {
    TC_COMPONENT(AchievementHolder)
public:
    Ref<Text> title;
    Ref<Text> description;
    Ref<Text> rewardText;
    Ref<Button> claimButton;   // shown only while the reward waits to be claimed
    Ref<GameObject> doneMark;  // the tick of a claimed reward
    Ref<Text> toGo;            // where the claim shows, until the goal is reached: what is left
    Ref<Text> progressText;
    Ref<Image> picture;
    Ref<Image> progressBar;
    std::vector<Ref<Image>> currencyIcons;  // by currency value
    Achievement* achievement = nullptr;

    void SetItemParams(Achievement* shown);
    bool ShouldBeAnnounced() const;

    void Inspect(nlohmann::json& out) const override;

private:
    void ClaimTapped();
};
