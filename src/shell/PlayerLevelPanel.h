#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Animation;
class Image;
class Text;

// Shows the player level: a fill bar, a star with the level number, and the level-up animation.
class PlayerLevelPanel : public Component {
    TC_COMPONENT(PlayerLevelPanel)
public:
    Ref<Animation> animator;
    Ref<Image> fill;
    Ref<Image> star;
    Ref<Text> level;
    Ref<Text> animLevel;
    float changeFillTime = 0.25f;

    void SetLevel(int lvl);
    void SetFillAmount(int current, int needed);
    void PlayLevelUpAnim(int lvl);
    void Inspect(nlohmann::json& out) const override;

private:
    Routine LevelUpText(int lvl);
};
