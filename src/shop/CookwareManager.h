#pragma once
#include <string>

// Records of owned market items over PrefStore: ownership, upgrade levels, the item in use per decor
// slot and the running bonus totals.
class CookwareManager {
public:
    static void RegisterPurchase(const std::string& title);
    static void UpgradeItemLevel(const std::string& title);
    static void RegisterUsedObjects(const std::string& subType, const std::string& objName);
    static void RegisterUsedObjectsBonus(const std::string& bonusType, int bonusMultiplier);
    // Swaps the bonus of the item that was in use for `subType` for the new item's.
    static void RegisterUsedObjectsBonus(const std::string& bonusType, int bonusMultiplier, const std::string& subType);
    static bool CheckPurchaseByObjName(const std::string& title);
    static bool CheckPurchase(const std::string& title);
    static bool CheckUpgrdeLimit(const std::string& title, int levelCap);
    static int CheckUpgrdeLevel(const std::string& title);
    static std::string CheckUsedObjects(const std::string& subType);
};
