/*
 * Gives the cafe one shared place to ask for pictures and for what is on offer. The lists are
 * public, and an entry's position serves as its index or id, so reordering a list changes what
 * stored numbers mean. Sprites are held as plain pointers that this class does not free, so they
 * must outlive it.
 */
#pragma once
#include <string>
#include <vector>

#include "cafe/SpriteAndPurchase.h"
#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/ResetOnEngineReset.h"

struct Sprite;

// The cafe scene's picture catalogue: meals, ingredients, townsfolk, cars, with the availability
// flags that decide what clients may order, and the plate, bowl and cup skins in use.
class SpriteManager : public Component {
    TC_COMPONENT(SpriteManager)
public:
    // The first manager to wake, until it is destroyed or the engine resets.
    static inline Ref<SpriteManager> Instance;

    // By ingredient id; gaps are allowed, as GetFloatingIngredientSprite then takes the plain
    // picture.
    std::vector<const Sprite*> ingredientFloatSprites;
    std::vector<const Sprite*> clientsSprites;
    // Reached by client id as 1000 plus the position, so only the first 1000 entries of
    // clientsSprites can be reached by id.
    std::vector<const Sprite*> additionalСlientsSprites;
    std::vector<const Sprite*> clientsMoodSprites;
    std::vector<const Sprite*> currencySprites;
    std::vector<const Sprite*> carSprites;
    std::vector<const Sprite*> itemBonusSprites;
    const Sprite* plate = nullptr;
    const Sprite* bowl = nullptr;
    std::vector<SpriteAndPurchase> ingredientSprites;
    std::vector<SpriteAndPurchase> mealSprites;
    // Ids continue from the size of ingredientSprites, so adding an ordinary ingredient moves each
    // extra one up by one.
    std::vector<SpriteAndPurchase> extraIngredientSprites;

    int GetClientSpriteId(const std::string& name) const;
    const Sprite* GetClientSprite(const std::string& name) const;
    const Sprite* GetClientSprite(int id) const;
    int GetClientSpriteCount() const { return static_cast<int>(clientsSprites.size()); }
    int GetAddClientSpriteCount() const { return static_cast<int>(additionalСlientsSprites.size()); }
    const Sprite* GetClientMoodSprite(int i) const;
    const Sprite* GetMealSprite(int i) const;
    const Sprite* GetMealSpriteWithMealType(int type) const;
    int GetMealType(int i) const;
    int GetMealSpriteCount() const { return static_cast<int>(mealSprites.size()); }
    void SetMealNullValue(int i);
    void SetMealPurchased(int i);
    bool CheckMealNullValue(int i) const;
    void SetIngredientNullValue(int id);
    void SetIngredientPurchased(int id);
    bool CheckIngredientNullValue(int id) const;
    // The sense is the reverse of the two checks above: true here means that something is
    // available.
    bool CheckNullSaltyIngredient() const;
    const Sprite* GetIngredientSprite(int id) const;
    const Sprite* GetFloatingIngredientSprite(int id) const;
    int GetIngredientSpriteCount() const { return static_cast<int>(ingredientSprites.size()); }
    int GetExtraIngredientSpriteCount() const { return static_cast<int>(extraIngredientSprites.size()); }
    const Sprite* GetCarSprite(int i) const;
    const Sprite* GetItemBonusSprite(int i) const;
    const Sprite* GetCurrencySprite(int i) const;
    const Sprite* GetPlateSprite() const { return plate; }
    const Sprite* GetBowlSprite() const { return bowl; }

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void UpdateSkins();
    SpriteAndPurchase* Ingredient(int id);
    const SpriteAndPurchase* Ingredient(int id) const;
    Connection onStartDay_;
    static inline const ResetOnEngineReset resets_{Instance};
};
