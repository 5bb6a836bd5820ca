#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "shop/MarketItemType.h"

class GameObject;
class Text;

// The currency offer: when the player cannot pay, it says which currency is short and offers the
// premium shop's coins or gems.
class IAPPopup : public Component {
    TC_COMPONENT(IAPPopup)
public:
    struct IAPSCategory {
        std::string categotyName;
        Ref<GameObject> parent;
    };

    Ref<Text> text;
    std::vector<IAPSCategory> iAPSCategory;  // index = Currency value
    // What shows while open (the dim and the card), and the card in it that scales in and out;
    // the popup itself stays active so that it listens from the scene's start.
    Ref<GameObject> view;
    Ref<GameObject> card;
    MarketItemType::Currency shown = MarketItemType::Currency::Coins;
    bool isOpen = false;

    // The market raises it when the player cannot pay; the popup listens once it exists.
    static inline Event<MarketItemType::Currency> OnCurrencyNeeded;

    void Open(MarketItemType::Currency currency);
    void Close();

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    static inline const ResetOnEngineReset resets_{OnCurrencyNeeded};
};
