/*
 * Dresses a decor slot with a market item's images, using two saved values per slot: the item in
 * use and the item last shown. Waking loads one of them into savedParam and applies it.
 * CheckSprite later compares the item in use with savedParam and, when they differ, applies it and
 * brings both savedParam and the shown record up to date. A purchase becomes a visible change
 * because the shown record lags behind the item in use.
 */
#include "cafe/DecorManager.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Random.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "shell/PrefKeys.h"
#include "shop/MarketItem.h"

using SubItemTypes = MarketItemType::SubItemTypes;

void DecorManager::Bind(const Parts& parts) {
    assert(!parts.sprites.empty());  // a slot with nothing to dress
    sprites.assign(parts.sprites.begin(), parts.sprites.end());
    boughtMark_ = parts.boughtMark;
    centre_ = parts.centre;
}

Vector3 DecorManager::Centre() const { return centre_ ? centre_->transform.position() : transform.position(); }

void DecorManager::Awake() { LoadSprite(); }

std::string DecorManager::Key() const { return MarketItemType::ToString(decorType); }

std::string DecorManager::DefaultItem() const { return decorType == SubItemTypes::Cups ? "BaseCup" : ""; }

// The item a slot last showed the player. A new scene on a day after a purchase shows that one first,
// so that the first-purchase demonstration can show the change.
std::string DecorManager::ShownKey() const { return Key() + "_shown"; }

void DecorManager::LoadSprite() {
    savedParam = PrefStore::GetString(Key(), DefaultItem());
    // While the purchase key exists, the slot starts from the last shown item and leaves that
    // record alone, so a later CheckSprite finds the difference. Otherwise the shown record is set
    // to the item in use.
    if (PrefStore::HasKey(PrefKeys::PurchaseToday) && PrefStore::HasKey(ShownKey()))
        savedParam = PrefStore::GetString(ShownKey(), savedParam);
    else PrefStore::SetString(ShownKey(), savedParam);
    Apply(savedParam, false);
}

void DecorManager::Apply(const std::string& itemName, bool showing) {
    // A missing renderer or image leaves the present sprite in place, so an item with fewer images
    // than the slot has renderers changes only some of them.
    auto setSprite = [this](size_t i, const Sprite* s) {
        if (i < sprites.size() && sprites[i] && s) sprites[i]->sprite = s;
    };
    auto image = [](const MarketItem* item, size_t i) -> const Sprite* {
        return item && i < item->additionalImages.size() ? item->additionalImages[i] : nullptr;
    };
    // This tests the saved key, not itemName: a slot with nothing saved keeps the sprites it
    // already has. Cups don't depend on it, since they have a default item.
    const bool exists = PrefStore::HasKey(Key());
    const MarketItem* item = itemName.empty() ? nullptr : MarketItem::Find(itemName);
    switch (decorType) {
        case SubItemTypes::Cups:
            if (item) {
                setSprite(0, item->image);
                setSprite(1, image(item, 0));
            }
            // LoadSprite passes false and CheckSprite true, so the cups stay hidden until a
            // changed item is shown.
            gameObject.SetActive(showing);
            break;
        case SubItemTypes::SodaCups:
        case SubItemTypes::TeaCups: gameObject.SetActive(showing); break;
        case SubItemTypes::Jukebox:
            if (exists) {
                setSprite(0, image(item, 0));
                if (boughtMark_) boughtMark_->SetActive(true);
            }
            break;
        case SubItemTypes::WaffleMaker:
        case SubItemTypes::WaffleMakerChoco:
        case SubItemTypes::CoffeeMachine:
            if (exists) {
                setSprite(0, image(item, 0));
                setSprite(1, image(item, 1));
            }
            break;
        case SubItemTypes::Cat:
            // The choice is made anew at each dressing, so the same item can look different next
            // time.
            if (exists) setSprite(0, image(item, Random::Range(0, 2) == 0 ? 0 : 1));
            break;
        default:
            if (exists) setSprite(0, image(item, 0));
            break;
    }
}

bool DecorManager::CheckSprite() {
    std::string current = PrefStore::GetString(Key(), DefaultItem());
    if (current == savedParam) return false;
    Apply(current, true);
    savedParam = current;
    PrefStore::SetString(ShownKey(), current);
    return true;
}

void DecorManager::Inspect(nlohmann::json& out) const {
    out["decorType"] = MarketItemType::ToString(decorType);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& s : sprites) list.push_back(s ? nlohmann::json(s->gameObject.Path()) : nlohmann::json(nullptr));
    out["sprites"] = list;
    out["savedParam"] = savedParam;
    out["silentUpgrade"] = silentUpgrade;
}
