#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class GameObject;
class Image;
class InAppShopItem;
class Text;

// The premium shop: takes a pack through the store and grants its content once the store has
// confirmed the purchase, never before.
class MarketIAP : public Component {
    TC_COMPONENT(MarketIAP)
public:
    std::vector<InAppShopItem*> packs;  // the catalogue, for purchases delivered again after a restart
    Ref<GameObject> animator;           // the taken-pack announcement
    Ref<Image> itemImageHolder;
    Ref<Text> animText;
    bool opened = false;

    static inline Event<InAppShopItem*> OnPurchase;
    static inline Event<bool> OnSwitch;
    static inline Event<> OnIAPPurchaseComplete;

    static constexpr const char* successText = "Purchase successful!";
    static constexpr const char* cancelText = "Purchase cancelled";
    static constexpr const char* failureText = "Purchase failed";

    void Purchase(InAppShopItem* pack);
    void HandleIAPContent(const InAppShopItem& pack);
    void ActivateShopPanel();
    void DeactivateShopPanel();
    // What the last purchase attempt said.
    const std::string& lastMessage() const { return lastMessage_; }

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    void Granted(InAppShopItem* pack, const std::string& transaction);
    void Announce(const InAppShopItem* pack, const std::string& message);
    std::string lastMessage_;
    bool buying_ = false;
};
