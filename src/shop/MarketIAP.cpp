#include "shop/MarketIAP.h"

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/PrefKeys.h"
#include "shell/Wallet.h"
#include "shop/InAppShopItem.h"
#include "shop/MarketManager.h"
#include "shop/Store.h"

void MarketIAP::Start() {
    OnPurchase.Add(this, &MarketIAP::Purchase);
    // Purchases confirmed in a run that ended before their grant are granted now, once.
    if (Store* store = Store::Current())
        for (const auto& [transaction, productId] : store->Unfinished())
            for (InAppShopItem* pack : packs)
                if (pack && pack->productId == productId) {
                    Granted(pack, transaction);
                    break;
                }
}

void MarketIAP::Purchase(InAppShopItem* pack) {
    if (!pack || buying_) return;
    Store* store = Store::Current();
    if (!store || !store->Ready()) {
        Announce(pack, failureText);
        return;
    }
    buying_ = true;
    Ref<MarketIAP> self(this);
    store->Buy(pack->productId, [self, pack](Store::Result result, const std::string& transaction) {
        // A shop gone before the answer leaves a confirmed purchase pending: the next start grants it.
        MarketIAP* shop = self.get();
        if (!shop) return;
        shop->buying_ = false;
        if (result == Store::Result::Success) shop->Granted(pack, transaction);
        else shop->Announce(pack, result == Store::Result::Cancel ? cancelText : failureText);
    });
}

void MarketIAP::Granted(InAppShopItem* pack, const std::string& transaction) {
    HandleIAPContent(*pack);
    for (const InAppShopItem* included : pack->includedItems)
        if (included) HandleIAPContent(*included);
    Store* store = Store::Current();
    if (store) store->Finish(transaction);
    Announce(pack, successText);
    OnIAPPurchaseComplete.Invoke();
    IapReport report;
    report.itemName = pack->itemName;
    report.productId = pack->productId;
    report.costUSD = pack->costUSD;
    report.localPrice = pack->GetCost();
    report.currencyCode = pack->GetCurrencyCode();
    report.consumable = pack->consumable;
    report.test = store && store->IsSandbox();
    for (const Contained& c : pack->inAppContent) {
        if (c.inAppType == InAppType::InAppTypes::Coin) report.coinsContent += c.count;
        if (c.inAppType == InAppType::InAppTypes::Gem) report.gemsContent += c.count;
    }
    AnalyticsManager::SendIAP(report);
}

void MarketIAP::HandleIAPContent(const InAppShopItem& pack) {
    pack.SetPurchased(true);
    Wallet* wallet = Wallet::Instance.get();
    for (const Contained& c : pack.inAppContent) {
        switch (c.inAppType) {
            case InAppType::InAppTypes::Coin:
                if (wallet) wallet->ChangeCoin(c.count, true);
                else PrefStore::SetInt(PrefKeys::Coins, PrefStore::GetInt(PrefKeys::Coins, 0) + c.count);
                break;
            case InAppType::InAppTypes::Gem:
                if (wallet) wallet->ChangeGems(c.count, true);
                else PrefStore::SetInt(PrefKeys::Gems, PrefStore::GetInt(PrefKeys::Gems, 0) + c.count);
                break;
            case InAppType::InAppTypes::Shuffle:
            case InAppType::InAppTypes::Eraser:
            case InAppType::InAppTypes::Boomerang: {
                const char* key = c.inAppType == InAppType::InAppTypes::Shuffle  ? PrefKeys::Shuffle
                                  : c.inAppType == InAppType::InAppTypes::Eraser ? PrefKeys::Eraser
                                                                                 : PrefKeys::Boomerang;
                // A stock never read yet holds the new player's two.
                PrefStore::SetInt(key, PrefStore::GetInt(key, 2) + c.count);
                break;
            }
            case InAppType::InAppTypes::Character:
                PrefStore::SetInt(pack.itemName + PrefKeys::Suffix::purchased, 1);
                break;
            case InAppType::InAppTypes::NoADS: PrefStore::SetInt(PrefKeys::NOADS, 1); break;
            case InAppType::InAppTypes::MarketItem: {
                std::string queue = PrefStore::GetString(PrefKeys::IAPRequestMarketItem, "");
                if (!queue.empty()) queue += MarketManager::kQueueSeparator;
                PrefStore::SetString(PrefKeys::IAPRequestMarketItem, queue + c.param);
                MarketManager::OnIAPPurchase.Invoke();
                break;
            }
        }
    }
}

void MarketIAP::Announce(const InAppShopItem* pack, const std::string& message) {
    lastMessage_ = message;
    if (Image* holder = itemImageHolder.get())
        if (pack && pack->image) holder->sprite = pack->image;
    if (Text* t = animText.get()) t->text = message;
    if (GameObject* a = animator.get()) a->SetActive(true);
}

void MarketIAP::ActivateShopPanel() {
    if (opened) return;
    opened = true;
    OnSwitch.Invoke(true);
    AnalyticsManager::SendCustomEvent("[window] bank_opened", "", true);
}

void MarketIAP::DeactivateShopPanel() {
    if (!opened) return;
    OnSwitch.Invoke(false);
    opened = false;
}

void MarketIAP::Inspect(nlohmann::json& out) const {
    out["opened"] = opened;
    out["lastMessage"] = lastMessage_;
}
