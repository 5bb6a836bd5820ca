#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameObject;
class Image;
class MarketManager;
class Text;
class Transform;
struct MarketItem;

// One row of the market: the item's name and level, description, what it does, its price, and
// exactly one action state (locked by level, buy, use, in use, at the level cap).
class MarketItemHolder : public Component {
    TC_COMPONENT(MarketItemHolder)
public:
    // What the row's prefab made.
    struct Parts {
        Text* title = nullptr;
        Text* description = nullptr;
        Text* propertyField = nullptr;
        Image* propertyImage = nullptr;
        Image* image = nullptr;
        GameObject* costUpPanel = nullptr;  // the meal's price now and after the upgrade
        Text* costUpPanelT1 = nullptr;
        Text* costUpPanelT2 = nullptr;
        GameObject* button = nullptr;  // buy
        Text* cost = nullptr;
        Image* currency = nullptr;
        GameObject* buttonBlocker = nullptr;  // locked by level
        Text* targetLevel = nullptr;
        GameObject* buttonUse = nullptr;
        GameObject* textInUse = nullptr;
        Text* inUseLabel = nullptr;
        std::function<MarketItemHolder*(Transform& parent)> prefab;
    };
    void Bind(const Parts& parts);

    Ref<Text> title;
    Ref<Text> description;
    Ref<Text> propertyField;
    Ref<Text> cost;
    Ref<GameObject> buttonBlocker;
    Ref<GameObject> buttonUse;
    Ref<GameObject> textInUse;
    Ref<Text> targetLevel;
    Ref<Image> image;
    Ref<Image> currency;
    Ref<Image> propertyImage;
    int currencyType = 0;
    Ref<GameObject> button;
    Ref<GameObject> costUpPanel;
    Ref<Text> costUpPanelT1;
    Ref<Text> costUpPanelT2;
    bool useCostUpPanel = false;
    bool isPurchased = false;
    MarketItem* _marketItem = nullptr;

    // Builds another row like this one under `parent`.
    std::function<MarketItemHolder*(Transform& parent)> prefab;

    void SetItemParams(MarketItem* item);
    void Buy();
    void Use();

    static constexpr const char* kLevelMax = "LVL MAX";

    void Inspect(nlohmann::json& out) const override;

private:
    MarketManager* Manager() const;
    void PlacePropertyIcon();
    Ref<Text> inUseLabel_;
    std::string inUseText_;
};
