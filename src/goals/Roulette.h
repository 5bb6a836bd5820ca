#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "goals/PrizeWheel.h"

class Button;
class CanvasGroup;
class ClientsPanel;
class GameObject;
class Image;
class ParticleSystem;
class RewardButton;
class Text;
struct Sprite;

// The affection wheel of the townsfolk album: eight slots of townsfolk who can still grow fonder;
// after a watched rewarded video it spins, and the townsperson it stops on gets just enough affection
// for their next heart. Lives on an object whose parent is the wheel's panel (with a fade group).
class Roulette : public PrizeWheel {
    TC_COMPONENT(Roulette)
public:
    // What the scene builder made of the wheel.
    struct Parts : PrizeWheel::Parts {
        CanvasGroup* rouletteActivator = nullptr;
        CanvasGroup* rouletteBlockedPan = nullptr;
        ClientsPanel* clientsPanel = nullptr;
        ParticleSystem* heartOverflow = nullptr;
        RewardButton* rewardButton = nullptr;
        GameObject* winnerCopy = nullptr;
        Image* winnerPortrait = nullptr;  // on the copy
    };
    void Bind(const Parts& parts);

    Ref<CanvasGroup> rouletteActivator;
    Ref<CanvasGroup> rouletteBlockedPan;
    Ref<ClientsPanel> clientsPanel;
    Ref<ParticleSystem> heartOverflow;
    Ref<RewardButton> rewardButton;
    // The winner's number after the last "_" of their name, or −1 for a name without one.
    int winnerId = -1;
    // The winner by name: what the prize goes to, so townsfolk of any name win.
    std::string winnerName;
    // The copy of the winning slot that flies off the wheel with the winner's portrait, over the
    // wheel's panel.
    Ref<GameObject> winnerCopy;

    void TryInit();
    void OpenRoulette();
    void CloseRoulette();
    void CloseRouletteButton();
    void StartSpin();
    bool FillPortraits();

    GameObject* panel() const;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    Ref<Image> winnerPortrait_;
    Routine Spin();
    Routine Prize();
    void SetControl(bool canSpin);
    void Tick();
};
