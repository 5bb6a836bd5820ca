#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "shop/MarketItemType.h"

class Animation;
class Button;
class GameObject;
class Image;
class MarketItemHolder;
class Text;
struct MarketItem;
struct Sprite;

// The market panel's controller: its tabs, opening and closing, and what buying and using an item
// does to the saved state (ownership, levels, the item in use per slot, bonus totals).
class MarketManager : public Component {
    TC_COMPONENT(MarketManager)
public:
    // What the scene builder made of the panel.
    struct Parts {
        GameObject* panel = nullptr;
        GameObject* itemsParent = nullptr;        // the list
        MarketItemHolder* rowTemplate = nullptr;  // a hidden row in the list, copied for the rows shown
        Animation* animator = nullptr;            // the purchase announcement
        Image* itemImageHolder = nullptr;
        Text* animText = nullptr;
    };
    void Bind(const Parts& parts);

    Ref<GameObject> itemsParent;
    Ref<GameObject> newEffect;
    std::vector<MarketItemType> marketItemTypes;  // one per tab, by MarketItemTypes value
    int currentTab = 0;
    Ref<Animation> animator;
    Ref<Image> itemImageHolder;
    Ref<Text> animText;
    bool activated = false;

    // What slides in and out; the manager itself stays on an active object so that it starts
    // with the scene.
    Ref<GameObject> panel;
    // The cafe's sprite table as the rows read it: icon per currency and per bonus kind.
    std::vector<const Sprite*> currencySprites;
    std::vector<const Sprite*> itemBonusSprites;

    static inline Event<MarketItem*> OnPurchase;
    static inline Event<> OnIAPPurchase;
    void HandlePurchase(MarketItem* item);
    void UseItem(MarketItem* item);
    void ActivateShopPanel();
    void DeactivateShopPanel();
    void SelectTab(int panId);
    void UpdateTap();
    Button* GetFirstButton() const;
    void SetAsFirstButton(const std::string& search, int categoryId);
    void CheckIAPRequest();
    void CheckNewOpendItem(int level);
    void DayFinished();

    // "_IAPRequestMarketItem" joins the queued asset names with this.
    static constexpr char kQueueSeparator = '|';

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    void ShowCurrentTab();
    void Announce(const MarketItem& item);
    bool subscribedToPurchase_ = false;
    Connection onNewLevel_, onLastClientLeft_;  // until the day ends
    Connection onPurchase_;                     // while the panel is open
    Ref<MarketItemHolder> rowTemplate_;
    std::vector<Ref<MarketItemHolder>> rows_;  // copies of the template, in list order
    static inline const ResetOnEngineReset resets_{OnPurchase, OnIAPPurchase};
};
