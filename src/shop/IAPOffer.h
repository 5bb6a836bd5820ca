#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameObject;
class Image;
class InAppShopItem;

// One offer card of the offer strip: a single pack, gone once it or a blocking pack is taken.
class IAPOffer : public Component {
    TC_COMPONENT(IAPOffer)
public:
    InAppShopItem* shopItem = nullptr;
    std::vector<InAppShopItem*> blockingShopItems;
    std::vector<Ref<Image>> images;
    bool autoShow = false;
    int showDay = 3;
    // The card's own view of the offer (its contents and take button), opened by a tap on the
    // strip's card or by autoShow. Opening it never takes the pack.
    Ref<GameObject> card;

    void DisableOffer();
    void OpenCard();
    void CloseCard();
    bool Blocked() const;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    Routine Appear();
};
