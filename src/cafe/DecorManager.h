#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "shop/MarketItemType.h"

class GameObject;
class SpriteRenderer;

// Dresses one decor slot of the cafe with the market item in use for it.
class DecorManager : public Component {
    TC_COMPONENT(DecorManager)
public:
    // What the scene builder made of the slot.
    struct Parts {
        std::vector<SpriteRenderer*> sprites;  // dressed by the item's images, in order
        GameObject* boughtMark = nullptr;      // shown once the item is bought (the jukebox's notes)
        GameObject* centre = nullptr;          // where a celebration bursts; the slot itself when none
    };
    void Bind(const Parts& parts);

    MarketItemType::SubItemTypes decorType = MarketItemType::SubItemTypes::Nothing;
    std::vector<Ref<SpriteRenderer>> sprites;
    std::string savedParam;
    bool silentUpgrade = false;

    // Re-dresses the slot when its item changed; true when it did.
    bool CheckSprite();
    void LoadSprite();
    Vector3 Centre() const;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;

private:
    Ref<GameObject> boughtMark_;
    Ref<GameObject> centre_;
    std::string Key() const;
    std::string DefaultItem() const;
    std::string ShownKey() const;
    void Apply(const std::string& itemName, bool showing);
};
