#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Object.h"

class Button;
class GameObject;

// The Accessibility page of the settings panel: a card over the settings card while open, closed
// again whenever the settings panel closes.
// Each switch is a pair of pills, the "On" one shown while the setting is on; the text size is a
// row of three, the chosen one shown green.
class AccessibilityPanel : public Component {
    TC_COMPONENT(AccessibilityPanel)
public:
    enum SwitchId { ReducedMotion, TileSymbols, RelaxedCafe, LeftHanded, kSwitches };
    struct Pair {
        Button* on = nullptr;
        Button* off = nullptr;
    };
    struct Parts {
        GameObject* card = nullptr;
        std::array<Pair, kSwitches> switches;
        std::array<Pair, 3> textSizes;  // `on` is the chosen look, `off` the plain one
        Button* back = nullptr;
    };
    void Bind(const Parts& parts);

    void Open();
    void Close();
    void Flip(int id);
    void ChooseTextSize(int size);
    // Shows every pill as the saved settings say.
    void Refresh();
    bool isOpen() const;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    struct Shown {
        Ref<Button> on, off;
    };
    void Paused(bool paused);
    Connection onPause_;
    Ref<GameObject> card_;
    std::array<Shown, kSwitches> switches_;
    std::array<Shown, 3> textSizes_;
    Ref<Button> back_;
};
