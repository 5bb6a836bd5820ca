#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "shop/MarketItemType.h"

class Animation;
class Button;
class GameObject;
class Image;
class Text;
struct MarketItem;
struct Sprite;

// The market panel's controller: its tabs, opening and closing, and what buying and using an item
// does to the saved state (ownership, levels, the item in use per slot, bonus totals).
class MarketManager : public Component {
    TC_COMPONENT(MarketManager)
public:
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
    // The cafe's "last client of the day left" event, connected when the cafe is built (the market
    // cannot name the cafe's classes).
    static inline Event<>* lastClientLeaved = nullptr;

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
    void OnDestroy() override;

private:
    void ShowCurrentTab();
    void Announce(const MarketItem& item);
    bool subscribedToPurchase_ = false;
    static inline const ResetOnEngineReset resets_{OnPurchase, OnIAPPurchase, lastClientLeaved};
};
