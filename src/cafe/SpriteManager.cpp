/*
 * Looks up the cafe's pictures by index, id or name, and keeps the flags that say what may be
 * ordered. Start adds the townsfolk of bought packs and waits for the day's start, when
 * UpdateSkins puts the cups, plate and bowl in use into the catalogue. Lookups check their range,
 * so a bad index gives a fallback value such as null or 0 rather than a read past the list.
 * Ingredients of both kinds pass through Ingredient, which maps one run of ids onto two lists.
 */
#include "cafe/SpriteManager.h"

#include <algorithm>

#include "townsfolk/ClientPacksData.h"

#include <nlohmann/json.hpp>

#include "cafe/MealManager.h"
#include "cafe/MergeGameManager.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Sprite.h"
#include "shell/PrefKeys.h"
#include "shop/MarketItem.h"

namespace {
const Sprite* At(const std::vector<const Sprite*>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : nullptr;
}
nlohmann::json Names(const std::vector<const Sprite*>& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const Sprite* s : list) out.push_back(s ? nlohmann::json(s->name) : nlohmann::json(nullptr));
    return out;
}
nlohmann::json Entries(const std::vector<SpriteAndPurchase>& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : list)
        out.push_back({{"itemSprite", e.itemSprite ? nlohmann::json(e.itemSprite->name) : nlohmann::json(nullptr)},
                       {"isPurchased", e.isPurchased},
                       {"mealType", e.mealType}});
    return out;
}
// The item in use for a slot, writing the base item first when the slot was never set. A name the
// catalogue does not have (a damaged save) falls back to the base item.
const MarketItem* ItemInUse(const char* key, const char* baseItem) {
    // The write makes the base item the stored choice, so later readers of the key find it too.
    if (!PrefStore::HasKey(key)) PrefStore::SetString(key, baseItem);
    const MarketItem* item = MarketItem::Find(PrefStore::GetString(key, baseItem));
    return item ? item : MarketItem::Find(baseItem);
}
// The cup picture of a drink, from the cup item in use.
void DressCup(SpriteAndPurchase& meal, const char* key, const char* baseItem) {
    const MarketItem* cup = ItemInUse(key, baseItem);
    // The cup's second additional image is the one used; without it the drink keeps the picture it
    // had.
    if (cup && cup->additionalImages.size() > 1 && cup->additionalImages[1]) meal.SetSprite(cup->additionalImages[1]);
}
}  // namespace

void SpriteManager::Awake() {
    if (!Instance) Instance = this;
}

void SpriteManager::OnDestroy() {
    // Only the holder clears it, so a second manager going away leaves the first one in place.
    if (Instance.get() == this) Instance = nullptr;
}

void SpriteManager::Start() {
    // Once, so the skins are dressed at the first StartDay after this and a later one does not
    // repeat it.
    onStartDay_ = MergeGameManager::StartDay.Once(this, &SpriteManager::UpdateSkins);
    // A picture already in the list is not added again, so each pack client has a single place and
    // id there.
    if (ClientPacksData* packs = ClientPacksData::Instance)
        for (const Sprite* s : packs->GetPurchasedPacksSprites())
            if (std::find(additionalСlientsSprites.begin(), additionalСlientsSprites.end(), s) ==
                additionalСlientsSprites.end())
                additionalСlientsSprites.push_back(s);
}

void SpriteManager::UpdateSkins() {
    // The first coffee and the first tea of the menu are served in the cups in use (a menu that
    // carries only one of the two drinks dresses just that one).
    bool coffeeDressed = false, teaDressed = false;
    for (SpriteAndPurchase& meal : mealSprites) {
        if (meal.mealType == MealManager::Coffee && !coffeeDressed) {
            DressCup(meal, PrefKeys::Cups, "BaseCup");
            coffeeDressed = true;
        } else if (meal.mealType == MealManager::Tea && !teaDressed) {
            DressCup(meal, PrefKeys::TeaCups, "BaseTeaCup");
            teaDressed = true;
        }
    }
    // An item without an image leaves the plate that was set before, and the bowl below works the
    // same way.
    if (const MarketItem* p = ItemInUse(PrefKeys::Plate, "BasePlate"); p && p->image) plate = p->image;
    // The market puts a bowl in use under its slot's name, "RamenBowl".
    if (const MarketItem* b = ItemInUse("RamenBowl", "BaseBowl"); b && b->image) bowl = b->image;
}

// Looks only in clientsSprites: a name found just in the additional list gives -1 here, although
// GetClientSprite finds it.
int SpriteManager::GetClientSpriteId(const std::string& name) const {
    for (size_t i = 0; i < clientsSprites.size(); ++i)
        if (clientsSprites[i] && clientsSprites[i]->name == name) return static_cast<int>(i);
    return -1;
}

// The ordinary townsfolk are searched first, so they win when a pack has a picture of the same
// name.
const Sprite* SpriteManager::GetClientSprite(const std::string& name) const {
    for (const Sprite* s : clientsSprites)
        if (s && s->name == name) return s;
    for (const Sprite* s : additionalСlientsSprites)
        if (s && s->name == name) return s;
    return nullptr;
}

// Ids from 1000 on count through the additional list: 1002 is its entry 2, while 2 is entry 2 of
// the ordinary list.
const Sprite* SpriteManager::GetClientSprite(int id) const {
    return id >= 1000 ? At(additionalСlientsSprites, id - 1000) : At(clientsSprites, id);
}

const Sprite* SpriteManager::GetClientMoodSprite(int i) const { return At(clientsMoodSprites, i); }

const Sprite* SpriteManager::GetMealSprite(int i) const {
    return i >= 0 && i < GetMealSpriteCount() ? mealSprites[static_cast<size_t>(i)].itemSprite : nullptr;
}

// The first entry of the type wins; an unlisted type gets the first meal's picture, and an empty
// menu gives null.
const Sprite* SpriteManager::GetMealSpriteWithMealType(int type) const {
    for (const auto& m : mealSprites)
        if (m.mealType == type) return m.itemSprite;
    return GetMealSprite(0);
}

int SpriteManager::GetMealType(int i) const {
    return i >= 0 && i < GetMealSpriteCount() ? mealSprites[static_cast<size_t>(i)].mealType : 0;
}

void SpriteManager::SetMealNullValue(int i) {
    if (i >= 0 && i < GetMealSpriteCount()) mealSprites[static_cast<size_t>(i)].isPurchased = false;
}
void SpriteManager::SetMealPurchased(int i) {
    if (i >= 0 && i < GetMealSpriteCount()) mealSprites[static_cast<size_t>(i)].isPurchased = true;
}
// True means not to be ordered, which covers a place outside the menu too.
bool SpriteManager::CheckMealNullValue(int i) const {
    return !(i >= 0 && i < GetMealSpriteCount()) || !mealSprites[static_cast<size_t>(i)].isPurchased;
}

// The extra ingredients carry on where the ordinary ones end: with 10 ordinary and 3 extra, id 11
// is extra entry 1 and id 13 gives null. The pointer can go stale when its list grows, so use it
// at once.
SpriteAndPurchase* SpriteManager::Ingredient(int id) {
    int n = GetIngredientSpriteCount();
    if (id >= 0 && id < n) return &ingredientSprites[static_cast<size_t>(id)];
    if (id >= n && id < n + GetExtraIngredientSpriteCount())
        return &extraIngredientSprites[static_cast<size_t>(id - n)];
    return nullptr;
}
const SpriteAndPurchase* SpriteManager::Ingredient(int id) const {
    return const_cast<SpriteManager*>(this)->Ingredient(id);
}

void SpriteManager::SetIngredientNullValue(int id) {
    if (auto* e = Ingredient(id)) e->isPurchased = false;
}
void SpriteManager::SetIngredientPurchased(int id) {
    if (auto* e = Ingredient(id)) e->isPurchased = true;
}
bool SpriteManager::CheckIngredientNullValue(int id) const {
    const auto* e = Ingredient(id);
    return !e || !e->isPurchased;
}

// True as soon as one ordinary ingredient from id 4 on is available; ids 0 to 3 and the extras do
// not count.
bool SpriteManager::CheckNullSaltyIngredient() const {
    for (int i = 4; i < GetIngredientSpriteCount(); ++i)
        if (ingredientSprites[static_cast<size_t>(i)].isPurchased) return true;
    return false;
}

const Sprite* SpriteManager::GetIngredientSprite(int id) const {
    const auto* e = Ingredient(id);
    return e ? e->itemSprite : nullptr;
}

// Falls back to the plain picture when the floating list is too short or has an empty entry.
const Sprite* SpriteManager::GetFloatingIngredientSprite(int id) const {
    const Sprite* s = At(ingredientFloatSprites, id);
    return s ? s : GetIngredientSprite(id);
}

const Sprite* SpriteManager::GetCarSprite(int i) const { return At(carSprites, i); }
const Sprite* SpriteManager::GetItemBonusSprite(int i) const { return At(itemBonusSprites, i); }
const Sprite* SpriteManager::GetCurrencySprite(int i) const { return At(currencySprites, i); }

void SpriteManager::Inspect(nlohmann::json& out) const {
    out["ingredientFloatSprites"] = Names(ingredientFloatSprites);
    out["clientsSprites"] = Names(clientsSprites);
    out["additionalСlientsSprites"] = Names(additionalСlientsSprites);
    out["clientsMoodSprites"] = Names(clientsMoodSprites);
    out["currencySprites"] = Names(currencySprites);
    out["carSprites"] = Names(carSprites);
    out["itemBonusSprites"] = Names(itemBonusSprites);
    out["plate"] = plate ? nlohmann::json(plate->name) : nlohmann::json(nullptr);
    out["bowl"] = bowl ? nlohmann::json(bowl->name) : nlohmann::json(nullptr);
    out["ingredientSprites"] = Entries(ingredientSprites);
    out["mealSprites"] = Entries(mealSprites);
    out["extraIngredientSprites"] = Entries(extraIngredientSprites);
}
