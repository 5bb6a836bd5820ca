#pragma once
#include <gtest/gtest.h>

#include <string>

#include "cafe/Client.h"
#include "cafe/MealCostManeger.h"
#include "cafe/MealManager.h"
#include "cafe/MergeGameManager.h"
#include "cafe/MergeGenerator.h"
#include "cafe/SpriteManager.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Random.h"
#include "engine/render/Sprites.h"
#include "engine/tween/Tweens.h"
#include "scenes/CafeSceneBuilder.h"
#include "shell/Wallet.h"
#include "support/EngineReset.h"
#include "support/SceneHelpers.h"
#include "support/ShippedContent.h"
#include "support/TempFolder.h"
#include "townsfolk/ClientsPanel.h"

// The real cafe scene, built headless over a fresh data folder and stepped in physics steps.
class CafeScene : public ::testing::Test {
protected:
    void SetUp() override {
        UseShippedContent(folder.path, TILECAFE_SOURCE_CONTENT);
        Random::InitState(7);
        PrefStore::SetInt("TutorComplete", 1);
        PrefStore::SetInt("Day", 2);
    }
    // Scenes built on this one are taken down while their own parts still live.
    void TearDown() override { reset.Run(); }
    // Builds the scene and runs its first frame (every Start).
    void Build() {
        CafeSceneBuilder::Build();
        Step();
        day = MergeGameManager::Instance;
        client = Client::Instance;
        sm = SpriteManager::Instance;
        prices = MealCostManeger::Instance;
    }
    // Opens the day as the banner would, without the morning screen.
    void OpenDay() {
        day->LevelStart();
        Step();
    }
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Engine::Frame(Time::fixedDeltaTime);
    }
    static void StepSeconds(float seconds) { Step(static_cast<int>(seconds / Time::fixedDeltaTime + 0.5f)); }
    // The evening's townsfolk album is closed once its progress display has played, as a player
    // would; the day's accounts follow its closing.
    template <class Pred>
    static bool StepUntil(Pred pred, float maxSeconds) {
        return SceneHelpers::StepUntil(
            [&] {
                CloseAlbum();
                return pred();
            },
            maxSeconds, Time::fixedDeltaTime);
    }
    static void CloseAlbum() {
        GameObject* host = GameObject::Find("Overlay/ClientsPanel");
        ClientsPanel* album = host ? host->GetComponent<ClientsPanel>() : nullptr;
        if (album && album->shown && album->IsOpen() && !album->IsDisplaying()) album->DeactivateAchievementsPanel();
    }
    static GameObject* Named(const std::string& name) { return SceneHelpers::Named(name); }
    static GameObject* Search(GameObject& g, const std::string& name) { return SceneHelpers::Search(g, name); }
    template <class T = MergeGenerator>
    static T* Station(const std::string& name) {
        GameObject* g = Named(name);
        return g ? g->GetComponent<T>() : nullptr;
    }
    static int Coins() { return Wallet::Instance ? Wallet::Instance->coins : 0; }
    // Puts a finished meal of that type, with those ingredients, on the board.
    MealManager* MealOnBoard(int type, std::initializer_list<int> ingredients) {
        MergeGenerator* maker = Station(type == MealManager::Pizza ? "Pizza Oven" : "Waffle Iron");
        GameObject* board = Named("Board");
        GameObject* meal = maker->mealTemplate(board->transform);
        auto* m = meal->GetComponent<MealManager>();
        m->InitMeal(type, sm->GetMealSpriteWithMealType(type));
        for (int g : ingredients) m->AddIngredient(g);
        Step();
        return m;
    }
    static Client::Order OrderOf(int type, std::initializer_list<int> ingredients, int cost, int n = 8) {
        Client::Order o;
        o.mealType = type;
        o.mealId = type;
        o.mealCost = cost;
        if (!MealManager::IsDrink(type)) {
            o.mealIngredients.assign(static_cast<size_t>(n), false);
            for (int g : ingredients) o.mealIngredients[static_cast<size_t>(g)] = true;
        }
        return o;
    }

    TempFolder folder;
    MergeGameManager* day = nullptr;
    Client* client = nullptr;
    SpriteManager* sm = nullptr;
    MealCostManeger* prices = nullptr;
    EngineReset reset{[] { PrefStore::DeleteAll(); }};
};
