#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Sprites.h"
#include "engine/tween/Tweens.h"
#include "shell/Wallet.h"
#include "shop/MarketItem.h"
#include "shop/MarketManager.h"
#include "shop/PriceList.h"
#include "support/EngineReset.h"
#include "support/ShippedContent.h"
#include "support/TempFolder.h"

// Meal and ingredient prices held in memory: meal k costs 10 + k, ingredient k costs 2 + k.
class FakePrices : public Component, public PriceList {
    TC_COMPONENT(FakePrices)
public:
    std::vector<int> meals{10, 11, 12, 13, 14, 15, 16};
    std::vector<int> ingredients{2, 3, 4, 5, 6, 7, 8, 9};
    int GetMealCost(int mealId) const override { return meals.at(static_cast<size_t>(mealId)); }
    int GetIngredientCost(int ingId) const override { return ingredients.at(static_cast<size_t>(ingId)); }
    void UpgradeMealCost(int mealId, int bonusCost) override { meals.at(static_cast<size_t>(mealId)) += bonusCost; }

protected:
    void Awake() override { PriceList::Register(*this, *this); }
    void OnDestroy() override { PriceList::Unregister(*this); }
};

// A market manager with a wallet and a price list over a fresh data folder; catalogue items are
// given per test with Item().
class MarketScene : public ::testing::Test {
protected:
    void SetUp() override { UseShippedContent(folder.path, TILECAFE_SOURCE_CONTENT); }
    void TearDown() override { reset.Run(); }
    // A catalogue item of this asset name for the run.
    static MarketItem* Item(const std::string& asset, nlohmann::json fields) {
        Content::Override("MarketItems/" + asset, std::move(fields));
        return MarketItem::Find(asset);
    }
    // The manager with its tabs (Ingredients, Decor, Cookware), started with the wallet.
    MarketManager* Start(std::vector<std::vector<MarketItem*>> tabs = {}, int coins = 0, int gems = 0) {
        PrefStore::SetInt("Coins", coins);
        PrefStore::SetInt("Gems", gems);
        GameObject* root = GameObject::Create("Market");
        prices = root->AddComponent<FakePrices>();
        wallet = root->AddComponent<Wallet>();
        market = root->AddComponent<MarketManager>();
        tabs.resize(3);
        for (int t = 0; t < 3; ++t) {
            MarketItemType tab;
            tab.type = static_cast<MarketItemType::MarketItemTypes>(t);
            tab.marketItems = tabs[static_cast<size_t>(t)];
            market->marketItemTypes.push_back(tab);
        }
        Step();
        return market;
    }
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Engine::Frame(Time::fixedDeltaTime);
    }

    TempFolder folder;
    FakePrices* prices = nullptr;
    Wallet* wallet = nullptr;
    MarketManager* market = nullptr;
    EngineReset reset{[] { PrefStore::DeleteAll(); }};
};
