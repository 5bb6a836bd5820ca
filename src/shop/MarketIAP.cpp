/*
 * Takes a premium pack from purchase request to reward, and slides the shop panel in and out.
 * Purchase asks the store, whose answer leads to Granted on success and to Announce otherwise.
 * Granted hands out the contents, finishes the transaction, shows the result and reports the sale.
 * Start sends transactions left unfinished by an earlier run down the same path. buying_ holds
 * back a second purchase while one waits for its answer, and opened stays true from the start of
 * the slide in to the end of the slide out.
 */
#include "shop/MarketIAP.h"

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PrefStore.h"
#include "engine/tween/Animation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "shell/Palette.h"
#include "shell/PrefKeys.h"
#include "shell/Wallet.h"
#include "shop/IAPItemHolder.h"
#include "shop/IAPOffer.h"
#include "shop/IAPOfferManager.h"
#include "shop/InAppShopItem.h"
#include "shop/MarketItem.h"
#include "shop/MarketManager.h"
#include "shop/Store.h"
#include "townsfolk/ClientPacksData.h"

void MarketIAP::Start() {
    OnPurchase.AddForLifeOf(this, &MarketIAP::Purchase);
    // The content is hidden only if there is a panel to slide it in and the shop was not opened
    // before Start ran.
    if (contentHolder && panel && !opened) contentHolder->SetActive(false);
    for (size_t i = 0; i < categories.size(); ++i)
        if (Button* tab = categories[i].tab.get()) {
            const int index = static_cast<int>(i);
            tab->onClick.AddListener([this, index] { SelectTab(index); }, this, this);
        }
    // Applied once at the start so that only the current category's list is active, whatever the
    // scene was saved with.
    SelectTab(currentTab);
    // Purchases confirmed in a run that ended before their grant are granted now, once.
    if (Store* store = Store::Current())
        for (const auto& [transaction, productId] : store->Unfinished())
            for (InAppShopItem* pack : packs)
                if (pack && pack->productId == productId) {
                    // The first pack with the product id takes the transaction and the search
                    // stops, so two packs sharing an id cannot both be granted for one payment. A
                    // transaction whose id matches no pack is left unfinished.
                    Granted(pack, transaction);
                    break;
                }
}

void MarketIAP::Purchase(InAppShopItem* pack) {
    // A scene may hold a shop per half (the first-time tutorial): the one off screen asks nothing.
    if (!pack || buying_ || !gameObject.activeInHierarchy()) return;
    Store* store = Store::Current();
    // Fails before buying_ is set, so the player can try again at once.
    if (!store || !store->Ready()) {
        Announce(pack, failureText);
        return;
    }
    // Set before Buy because the answer may come within that call; set afterwards, it would
    // overwrite the callback's false and block later purchases.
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
    // The grants and the finished transaction in one commit: a run killed midway grants the pack at
    // the next start, whole and once.
    PrefStore::Batch batch;
    // The pack's own contents come first, then those of the packs it includes, one level deep:
    // packs included by an included pack are not followed.
    HandleIAPContent(*pack);
    for (const InAppShopItem* included : pack->includedItems)
        if (included) HandleIAPContent(*included);
    Store* store = Store::Current();
    // Finished only after the contents are handed out and while the batch is still open; finishing
    // earlier and outside it could lose a paid pack if the run ended in between.
    if (store) store->Finish(transaction);
    // The reward panel replaces the announcement, so lastMessage_ is set here by hand; on the
    // other branch Announce sets it.
    if (rewardPanel) {
        lastMessage_ = successText;
        ShowReward(*pack);
    } else {
        Announce(pack, successText);
    }
    // Comes after the grants so that the rows are set up from the new purchase flags, and before
    // the event so that listeners find them up to date.
    InitRows();
    OnIAPPurchaseComplete.Invoke();
    IapReport report;
    report.itemName = pack->itemName;
    report.productId = pack->productId;
    report.costUSD = pack->costUSD;
    report.localPrice = pack->GetCost();
    report.currencyCode = pack->GetCurrencyCode();
    report.consumable = pack->consumable;
    report.test = store && store->IsSandbox();
    // Entries of the same kind add up: 100 coins and 50 coins raise coinsContent by 150. Other
    // kinds are not counted here.
    for (const Contained& c : pack->inAppContent) {
        if (c.inAppType == InAppType::InAppTypes::Coin) report.coinsContent += c.count;
        if (c.inAppType == InAppType::InAppTypes::Gem) report.gemsContent += c.count;
    }
    AnalyticsManager::SendIAP(report);
}

void MarketIAP::InitRows() {
    for (auto& row : shopItems)
        if (row) row->Init();
}

void MarketIAP::HandleIAPContent(const InAppShopItem& pack) {
    // An offer card of this pack leaves its strip.
    for (auto& row : shopItems) {
        IAPItemHolder* holder = row.get();
        if (!holder || holder->shopItem != &pack || !holder->offer) continue;
        IAPOffer* offer = holder->offer.get();
        Transform* parent = offer->transform.parent();
        // A card whose parent is a strip is taken out of that strip before it closes; a card
        // placed elsewhere is only closed.
        if (IAPOfferManager* strip = parent ? parent->gameObject.GetComponent<IAPOfferManager>() : nullptr)
            strip->OfferCutOff(offer);
        offer->CloseCard();
    }
    // Set for consumable packs too, so the flag means taken at least once, not that the pack can
    // no longer be bought.
    pack.SetPurchased(true);
    Wallet* wallet = Wallet::Instance.get();
    for (const Contained& c : pack.inAppContent) {
        switch (c.inAppType) {
            case InAppType::InAppTypes::Coin:
                // With a wallet in the scene the change goes through it; without one the stored
                // balance is raised directly, so a grant at the start of a run does not depend on
                // a wallet.
                if (wallet) wallet->ChangeCoin(c.count, true);
                else PrefStore::SetInt(PrefKeys::Coins, PrefStore::GetInt(PrefKeys::Coins, 0) + c.count);
                OnMoneyGranted.Invoke(0);
                break;
            case InAppType::InAppTypes::Gem:
                if (wallet) wallet->ChangeGems(c.count, true);
                else PrefStore::SetInt(PrefKeys::Gems, PrefStore::GetInt(PrefKeys::Gems, 0) + c.count);
                OnMoneyGranted.Invoke(1);
                break;
            case InAppType::InAppTypes::Shuffle:
            case InAppType::InAppTypes::Eraser:
            case InAppType::InAppTypes::Boomerang: {
                // The three boosters differ only in their key. With nothing stored yet, a pack of
                // 3 Shuffles writes 2 + 3 = 5.
                const char* key = c.inAppType == InAppType::InAppTypes::Shuffle  ? PrefKeys::Shuffle
                                  : c.inAppType == InAppType::InAppTypes::Eraser ? PrefKeys::Eraser
                                                                                 : PrefKeys::Boomerang;
                // A stock never read yet holds the new player's two.
                PrefStore::SetInt(key, PrefStore::GetInt(key, 2) + c.count);
                break;
            }
            case InAppType::InAppTypes::Character: {
                // The pack file lives for the run; a scene without it yet makes it now.
                if (!ClientPacksData::Instance) {
                    GameObject* keeper = GameObject::Create("ClientPacksData");
                    SceneManager::DontDestroyOnLoad(keeper);
                    keeper->AddComponent<ClientPacksData>();
                }
                // A pack is saved under its asset name; itemName stands in for a pack that did not
                // come through Find and so has no asset name.
                ClientPacksData::Instance->SavePurchasedPack(pack.assetName.empty() ? pack.itemName : pack.assetName);
                break;
            }
            case InAppType::InAppTypes::NoADS: PrefStore::SetInt(PrefKeys::NOADS, 1); break;
            case InAppType::InAppTypes::MarketItem: {
                // Appended rather than replaced, so requests still waiting in the key are kept:
                // the first is stored alone, later ones follow a separator.
                std::string queue = PrefStore::GetString(PrefKeys::IAPRequestMarketItem, "");
                if (!queue.empty()) queue += MarketManager::kQueueSeparator;
                PrefStore::SetString(PrefKeys::IAPRequestMarketItem, queue + c.param);
                // Raised after the key is written, so a listener that reads the queue finds the
                // new item in it.
                MarketManager::OnIAPPurchase.Invoke();
                break;
            }
        }
    }
}

// The message also carries the outcome: comparing it with successText decides whether the pictures
// show. A success must therefore pass that exact text, or it is announced without them.
void MarketIAP::Announce(const InAppShopItem* pack, const std::string& message) {
    lastMessage_ = message;
    if (Image* holder = itemImageHolder.get()) {
        holder->sprite = pack && pack->image ? pack->image : nullptr;
        holder->gameObject.SetActive(message == successText && holder->sprite);
    }
    if (GameObject* picture = successOnly.get()) picture->SetActive(message == successText);
    if (Text* t = animText.get()) t->text = message;
    GameObject* a = animator.get();
    // Without an announcement object the call still records the message and updates the text, but
    // plays nothing.
    if (!a) return;
    if (GameObject* centre = screenCenterPoint.get()) a->transform.SetPosition(centre->transform.position());
    a->SetActive(true);
    if (Animation* clip = animation.get()) clip->Play("Show");
}

namespace {
// Only exactly 1 takes the singular: 1 gives "1 coin", while 0 gives "0 coins".
std::string Counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}
void AddLines(const InAppShopItem& pack, std::vector<std::string>& lines) {
    for (const Contained& c : pack.inAppContent) {
        switch (c.inAppType) {
            case InAppType::InAppTypes::Coin: lines.push_back(Counted(c.count, "coin", "coins")); break;
            case InAppType::InAppTypes::Gem: lines.push_back(Counted(c.count, "gem", "gems")); break;
            case InAppType::InAppTypes::Shuffle: lines.push_back(Counted(c.count, "Shuffle", "Shuffles")); break;
            case InAppType::InAppTypes::Eraser: lines.push_back(Counted(c.count, "Eraser", "Erasers")); break;
            case InAppType::InAppTypes::Boomerang: lines.push_back(Counted(c.count, "Boomerang", "Boomerangs")); break;
            case InAppType::InAppTypes::Character:
                // Counts the pack's pictures, not the entry's count, so 3 character images read "3
                // new townsfolk". Names without a sprite were dropped on loading and are not
                // counted.
                lines.push_back(
                    Counted(static_cast<int>(pack.characterImages.size()), "new townsperson", "new townsfolk"));
                break;
            case InAppType::InAppTypes::NoADS: lines.push_back("No more ads between levels"); break;
            case InAppType::InAppTypes::MarketItem: {
                const MarketItem* item = MarketItem::Find(c.param);
                // An item the catalogue does not have is listed by its raw param, so the entry
                // still gets a line.
                lines.push_back(item ? item->itemName : c.param);
                break;
            }
        }
    }
}
}  // namespace

std::vector<std::string> MarketIAP::GrantedLines(const InAppShopItem& pack) {
    std::vector<std::string> lines;
    AddLines(pack, lines);
    for (const InAppShopItem* included : pack.includedItems)
        if (included) AddLines(*included, lines);
    return lines;
}

void MarketIAP::ShowReward(const InAppShopItem& pack) {
    GameObject* p = rewardPanel.get();
    if (!p) return;
    if (rewardTitle) rewardTitle->text = pack.itemName;
    if (rewardList) {
        std::string list;
        // The break goes before a line, and only once the list has text, so the list neither
        // starts nor ends with an empty line.
        for (const std::string& line : GrantedLines(pack)) list += (list.empty() ? "" : "\n") + line;
        rewardList->text = list;
    }
    if (rewardImage) {
        rewardImage->sprite = pack.image;
        // Hidden for a pack without a picture, so the image does not stay on screen with no
        // sprite.
        rewardImage->gameObject.SetActive(pack.image != nullptr);
    }
    p->transform.SetAsLastSibling();
    p->SetActive(true);
    // Starts at 85% size; OutBack carries it slightly past full size before it settles at 1.
    p->transform.localScale = {0.85f, 0.85f, 1};
    Tween::Scale(p->transform, {1, 1, 1}, 0.3f).SetIgnoreTimeScale().SetEase(Ease::OutBack);
}

void MarketIAP::CloseReward() {
    if (GameObject* p = rewardPanel.get()) p->SetActive(false);
}

void MarketIAP::ActivateShopPanel() {
    if (opened) return;
    opened = true;
    // Shown before the slide begins, so the panel does not come in empty.
    if (contentHolder) contentHolder->SetActive(true);
    OnSwitch.Invoke(true);
    InitRows();
    if (newEffect) newEffect->SetActive(false);
    if (GameObject* p = panel.get()) {
        p->SetActive(true);
        // Ends a slide still running on this transform; otherwise two tweens would pull its
        // position in different directions.
        Tween::Kill(p->transform);
        Vector3 to = p->transform.localPosition;
        to.x = 0;
        Ref<GameObject> content = contentHolder;
        Tween::LocalMove(p->transform, to, kSlideSeconds).SetIgnoreTimeScale().OnComplete([content] {
            if (content) content->SetActive(true);
        });
    }
    AnalyticsManager::SendCustomEvent("[window] bank_opened", "", true);
}

// OnSwitch reports false as the slide out begins, but opened turns false only when it ends, so
// ActivateShopPanel does nothing during that second.
void MarketIAP::DeactivateShopPanel() {
    if (!opened) return;
    OnSwitch.Invoke(false);
    GameObject* p = panel.get();
    if (!p) {
        // With no panel there is no slide to wait for, so the shop counts as closed at once.
        opened = false;
        return;
    }
    Tween::Kill(p->transform);
    Vector3 to = p->transform.localPosition;
    // Only x changes, from 0 to -1100 for a fully open panel; y and z keep their values.
    to.x = kClosedX;
    Ref<MarketIAP> self = this;
    Tween::LocalMove(p->transform, to, kSlideSeconds).SetIgnoreTimeScale().OnComplete([self] {
        if (!self) return;
        if (self->contentHolder) self->contentHolder->SetActive(false);
        if (self->panel) self->panel->SetActive(false);
        self->opened = false;
    });
}

// The tab is chosen first so that the panel slides in with the right list. An index out of range
// leaves the current tab and still opens the shop.
void MarketIAP::OpenCategory(int index) {
    SelectTab(index);
    ActivateShopPanel();
}

void MarketIAP::SelectTab(int index) {
    // Refused before currentTab changes, so the last valid choice stays, and the index is fit for
    // the lookup at the end.
    if (index < 0 || index >= static_cast<int>(categories.size())) return;
    currentTab = index;
    for (size_t i = 0; i < categories.size(); ++i) {
        const bool on = static_cast<int>(i) == index;
        if (GameObject* list = categories[i].list.get()) list->SetActive(on);
        if (Button* tab = categories[i].tab.get()) {
            // The chosen tab stands a little taller, like the market's.
            tab->transform.localScale = on ? Vector3{1.06f, 1.06f, 1} : Vector3{0.94f, 0.94f, 1};
            if (auto* face = tab->gameObject.GetComponent<Image>())
                face->color = on ? Color::white() : Palette::kPebble;
        }
    }
    // A category without a list leaves itemsParent on the previous one instead of clearing it.
    if (GameObject* list = categories[static_cast<size_t>(index)].list.get()) itemsParent = list;
}

void MarketIAP::Inspect(nlohmann::json& out) const {
    out["opened"] = opened;
    out["currentTab"] = currentTab;
    // Null when currentTab points at no category, as it does while the list is empty.
    out["category"] = currentTab >= 0 && currentTab < static_cast<int>(categories.size())
                          ? nlohmann::json(categories[static_cast<size_t>(currentTab)].name)
                          : nlohmann::json(nullptr);
    out["panel"] = UiInspect::PathOf(panel.get());
    out["lastMessage"] = lastMessage_;
    out["rewardPanel"] = UiInspect::PathOf(rewardPanel.get());
}
