#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Button;
class CafeMapLock;
class GameObject;
class Image;
class Text;
struct Sprite;

// The cafe map: the chain of cafes, each with its button, the unlock menu of the next locked cafe
// and the coming-soon panel it leads to. Nothing is ever spent here and no cafe after the first is
// unlocked.
class MapController : public Component {
    TC_COMPONENT(MapController)
public:
    struct Cafes {
        CafeMapLock* cafeMapLock = nullptr;
        Ref<Button> button;
        Ref<Image> marker;  // shows the cafe's state
    };
    // What the scene builder made of the map.
    struct Parts {
        struct Cafe {
            CafeMapLock* cafeMapLock = nullptr;
            Button* button = nullptr;
            Image* marker = nullptr;
        };
        std::vector<Cafe> cafes;  // in chain order
        GameObject* comingSoonPanel = nullptr;
        GameObject* unlockPanel = nullptr;
        Button* unlockButton = nullptr;
        Text* unlockCafeName = nullptr;
        Image* unlockCafeIcon = nullptr;
        Text* unlockText = nullptr;
        Text* notEnough = nullptr;  // the answer to an unlock that cannot be paid; may be left out
    };
    void Bind(const Parts& parts);

    std::vector<Cafes> cafes;  // in chain order
    // By index: 0 locked, 1 next to unlock, 2 unlocked.
    std::vector<const Sprite*> buttonSprites;
    Ref<GameObject> comingSoonPanel;
    Ref<GameObject> unlockPanel;
    Ref<Button> unlockButton;
    Ref<Text> unlockCafeName;
    Ref<Image> unlockCafeIcon;
    Ref<Text> unlockText;
    Ref<Text> notEnough;
    bool init = false;

    // Sets the map up unless it is.
    void OpenMap();
    void Init();
    void OpenUnlockMenu(Cafes& cafe);
    void UnlockCafe(Cafes& cafe);
    void OpenComingSoonPanel();

    void Inspect(nlohmann::json& out) const override;
};
