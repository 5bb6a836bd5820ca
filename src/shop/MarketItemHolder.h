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

    // Builds another row like this one under `parent` (rows are copied from row 0).
    std::function<MarketItemHolder*(Transform& parent)> prefab;

    void SetItemParams(MarketItem* item);
    void Buy();
    void Use();

    static constexpr const char* kLevelMax = "LVL MAX";

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;

private:
    MarketManager* Manager() const;
    void FindParts();
    void PlacePropertyIcon();
    std::string inUseText_;
};
