#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

class Animation;
class Button;
class GameObject;
class IAPItemHolder;
class Image;
class InAppShopItem;
class Text;
class Transform;

// The premium shop: takes a pack through the store and grants its content once the store has
// confirmed the purchase, never before.
class MarketIAP : public Component {
    TC_COMPONENT(MarketIAP)
public:
    // One category of the shop: its tab and the list it shows.
    struct Category {
        std::string name;
        Ref<Button> tab;
        Ref<GameObject> list;
    };

    std::vector<InAppShopItem*> packs;          // the catalogue, for purchases delivered again after a restart
    std::vector<Ref<IAPItemHolder>> shopItems;  // every row that shows a pack, offer cards' rows too
    Ref<GameObject> itemsParent;
    Ref<GameObject> newEffect;
    std::vector<Category> categories;
    int currentTab = 0;
    Ref<GameObject> animator;  // the taken-pack announcement
    Ref<Animation> animation;  // its show clip "Show", when it has one
    Ref<Image> itemImageHolder;
    Ref<GameObject> successOnly;  // what the announcement shows for a taken pack only (its picture)
    Ref<Text> animText;
    Ref<GameObject> screenCenterPoint;
    // The panel a taken pack ends on: what was granted, by name, until the player closes it.
    Ref<GameObject> rewardPanel;
    Ref<Text> rewardTitle;
    Ref<Text> rewardList;
    Ref<Image> rewardImage;
    // What slides in and out; the shop itself stays on an active object so that it starts with the
    // scene. Its content holder is hidden while the panel is away.
    Ref<GameObject> panel;
    Ref<GameObject> contentHolder;
    bool opened = false;

    // A pack's coins (0) or gems (1) were granted: the scene flies them to that counter.
    Event<int> OnMoneyGranted;

    static inline Event<InAppShopItem*> OnPurchase;
    static inline Event<bool> OnSwitch;
    static inline Event<> OnIAPPurchaseComplete;

    static constexpr const char* successText = "Purchase successful!";
    static constexpr const char* cancelText = "Purchase cancelled";
    static constexpr const char* failureText = "Purchase failed";
    static constexpr float kClosedX = -1100;
    static constexpr float kSlideSeconds = 1;

    void Purchase(InAppShopItem* pack);
    void HandleIAPContent(const InAppShopItem& pack);
    void ActivateShopPanel();
    void DeactivateShopPanel();
    // Opens the shop on a category (0 offers, 1 coins, 2 gems as the builder lays them out).
    void OpenCategory(int index);
    void SelectTab(int index);
    void InitRows();
    // What the last purchase attempt said.
    const std::string& lastMessage() const { return lastMessage_; }
    // What a pack grants, one line an entry, its included packs' entries after its own: "100 gems",
    // "3 Shuffles", "Gold Cup".
    static std::vector<std::string> GrantedLines(const InAppShopItem& pack);
    void CloseReward();

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    void Granted(InAppShopItem* pack, const std::string& transaction);
    void Announce(const InAppShopItem* pack, const std::string& message);
    void ShowReward(const InAppShopItem& pack);
    std::string lastMessage_;
    bool buying_ = false;
    static inline const ResetOnEngineReset resets_{OnPurchase, OnSwitch, OnIAPPurchaseComplete};
};
