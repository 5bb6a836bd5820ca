#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Button;
class GameObject;
class IAPOffer;
class Image;
class InAppShopItem;
class Text;

// One pack row of the premium shop, or the take button of an offer card: its price from the
// store's catalogue, the former price struck through, and "SOLD!" once a one-time pack was taken.
class IAPItemHolder : public Component {
    TC_COMPONENT(IAPItemHolder)
public:
    // What the scene builder made of the row or card.
    struct Parts {
        Button* purchaseButton = nullptr;
        GameObject* oldCostHolder = nullptr;  // the former price, for a one-time pack
        IAPOffer* offer = nullptr;            // an offer's strip card or its card
        GameObject* closing = nullptr;        // what shrinks away as the row closes
    };
    void Bind(const Parts& parts);

    Ref<Button> purchaseButton;
    Ref<Button> siblingButton;
    std::vector<Ref<Text>> costText;
    InAppShopItem* shopItem = nullptr;
    Ref<IAPOffer> offer;
    Ref<GameObject> oldCostHolder;
    // An offer card on the strip: a tap anywhere on the card presses the take button.
    bool cardTakesTaps = false;

    static constexpr const char* soldText = "SOLD!";

    void Init();
    // Shrinks the row's closing part away over 0.5 s (real time), then hides the row.
    void DelayedClose();

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    Routine WaitForPrices();
    void ShowFormerPrice(double localPrice);
    void TakePack();
    bool taking_ = false;
    Ref<GameObject> closing_;
};
