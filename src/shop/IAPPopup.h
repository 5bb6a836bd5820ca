#pragma once
#include "engine/core/Event.h"
#include "shop/MarketItemType.h"

// The currency offer of the premium shop. The market raises OnCurrencyNeeded when the player
// cannot pay; the offer panel listens once it exists.
class IAPPopup {
public:
    static inline Event<MarketItemType::Currency> OnCurrencyNeeded;
};
