#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "goals/PrizeWheel.h"

class Bonus;
class GameObject;
class Image;
class ParticleSystem;
class Text;

// The casket's gift wheel: eight slots of coin, gem and booster prizes; once the reward casket is
// full it spins on a tap, empties the casket and pays the slot it stops on.
class CasketRoulette : public PrizeWheel {
    TC_COMPONENT(CasketRoulette)
public:
    // What the scene builder made of the wheel.
    struct Parts : PrizeWheel::Parts {
        std::vector<Text*> portraitTexts;  // the slots' amounts, by slot
        GameObject* buttonSpin = nullptr;
        GameObject* animator = nullptr;
        Image* animateWinnerHolder = nullptr;
        Text* animateText = nullptr;
        ParticleSystem* particles = nullptr;
        GameObject* panel = nullptr;
    };
    void Bind(const Parts& parts);

    // Each slot's amount, by slot.
    std::vector<Ref<Text>> portraitTexts;

    std::vector<const Bonus*> bonuses;
    Ref<GameObject> buttonSpin;
    Ref<GameObject> animator;
    Ref<Image> animateWinnerHolder;
    Ref<Text> animateText;
    Ref<ParticleSystem> particles;
    const Bonus* winnerId = nullptr;
    // The fade group of the wheel's panel (the object that opens and closes).
    Ref<GameObject> panel;

    // Raised once the casket's counter went back to zero at a spin.
    Event<> OnCasketEmptied;

    void OpenRoulette();
    void CloseRoulette();
    void CloseRouletteButton();
    void StartSpin();
    bool FillPortraits();

    // A bonus's value as the slot and the prize text show it: "50", "2.5".
    static std::string ValueText(float value);
    // What the prize display says: "<value> <bonusName> gained!".
    static std::string PrizeText(const Bonus& bonus);

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;
    // Holds the wallet's counters at what they showed until the prize is revealed.
    void Update() override;

private:
    // The slots' amounts upright however far their wedges have turned.
    void UprightLabels();
    Routine Spin();
    Routine Prize();
    void RevealWallet();
    bool holdWallet_ = false;
    std::string heldCoins_, heldGems_;
};
