/*
 * Builds PrefStore keys from an item title plus a suffix, or uses a slot or bonus name as the key
 * itself. There is no state beyond the store. When an item in use is replaced, its bonus has to be
 * swapped before RegisterUsedObjects overwrites the slot.
 */
#include "shop/CookwareManager.h"

#include "engine/platform/PrefStore.h"
#include "shell/PrefKeys.h"
#include "shop/MarketItem.h"

void CookwareManager::RegisterPurchase(const std::string& title) {
    PrefStore::SetInt(title + PrefKeys::Suffix::purchased, 1);
}

void CookwareManager::UpgradeItemLevel(const std::string& title) {
    PrefStore::SetInt(title + PrefKeys::Suffix::level, PrefStore::GetInt(title + PrefKeys::Suffix::level, 0) + 1);
}

void CookwareManager::RegisterUsedObjects(const std::string& subType, const std::string& objName) {
    PrefStore::SetString(subType, objName);
}

void CookwareManager::RegisterUsedObjectsBonus(const std::string& bonusType, int bonusMultiplier) {
    PrefStore::SetInt(bonusType, bonusMultiplier);
}

void CookwareManager::RegisterUsedObjectsBonus(const std::string& bonusType, int bonusMultiplier,
                                               const std::string& subType) {
    // The slot must still name the old item. With a total of 15, an old bonus of 5 and a new one
    // of 8, the result is 18. A name MarketItem does not find subtracts nothing.
    std::string previous = PrefStore::GetString(subType, "");
    int total = PrefStore::GetInt(bonusType, 0);
    if (!previous.empty())
        if (const MarketItem* old = MarketItem::Find(previous)) total -= old->bonusMultiplier;
    PrefStore::SetInt(bonusType, total + bonusMultiplier);
}

bool CookwareManager::CheckPurchaseByObjName(const std::string& title) {
    // Purchases are keyed by itemName, so the object name is looked up first; an unknown one
    // counts as not owned.
    const MarketItem* item = MarketItem::Find(title);
    return item && PrefStore::HasKey(item->itemName + PrefKeys::Suffix::purchased);
}

bool CookwareManager::CheckPurchase(const std::string& title) {
    return PrefStore::HasKey(title + PrefKeys::Suffix::purchased);
}

bool CookwareManager::CheckUpgrdeLimit(const std::string& title, int levelCap) {
    // An item without a record is at level 0; with a cap of 3, levels 0 to 2 pass.
    return PrefStore::GetInt(title + PrefKeys::Suffix::level, 0) < levelCap;
}

int CookwareManager::CheckUpgrdeLevel(const std::string& title) {
    return PrefStore::GetInt(title + PrefKeys::Suffix::level, 0);
}

std::string CookwareManager::CheckUsedObjects(const std::string& subType) { return PrefStore::GetString(subType, ""); }
