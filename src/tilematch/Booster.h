#pragma once
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class BoosterController;
class Button;
class GameObject;
class Image;
class Text;

// One booster button: its saved stock, its cooldown and its offer of one use for a video.
class Booster {
public:
    static constexpr int kCooldownSeconds = 30;

    // What the scene builder made for one booster.
    struct Parts {
        GameObject* button = nullptr;  // named like the stock's key
        GameObject* blockPanel = nullptr;
        Image* blocker = nullptr;  // the cooldown's fill on the block panel
        GameObject* adButton = nullptr;
        Text* amount = nullptr;  // the stock on the button's badge
    };
    void Bind(const Parts& parts);

    std::function<void()> boosterFunctions;  // the controller's Boomerang, Shuffle or Eraser
    int amount = 0;
    Ref<GameObject> button;  // named like the stock's key
    Ref<GameObject> blockPanel;
    Ref<Image> blocker;
    Ref<GameObject> adButton;
    Ref<Text> amountUI;
    Ref<Button> _button;
    bool deny = false;
    bool blockProcess = false;

    // Set by the controller: who runs the cooldown and hears the video's reward, and this
    // booster's id there.
    Ref<BoosterController> owner;
    int id = 0;

    void InitBonus();
    bool ActivateBonus();
    // A refund (or an extra grant): +1 saved and shown; ends a running cooldown.
    void DenyBonus();
    // Re-reads the saved stock after a purchase.
    void CheckCount();
    // The ad button as the reward buttons do it: a tap plays a video when one is ready.
    void PrepareAdButton();
    std::string Key() const;

private:
    void ShowAmount();
    Routine Blocker();
};
