#include "cafe/PizzaDough.h"
#include "cafe/PizzaMergeGenerator.h"
#include "engine/render/SpriteRenderer.h"
#include "cafe/CafeScene.h"

namespace {
class Meals : public CafeScene {
protected:
    int trashed = 0;
    void Count() {
        trashed = 0;
        MealManager::OnMealTrashed.Add([this] { ++trashed; }, this, client);
    }
};

TEST_F(Meals, WaffleToppingsMustMatchExactly) {
    Build();
    Count();
    client->orders = {OrderOf(MealManager::Waffle, {1}, 8), OrderOf(MealManager::Waffle, {1, 3}, 11)};
    MealManager* meal = MealOnBoard(MealManager::Waffle, {1, 3});
    meal->OnTap();
    EXPECT_EQ(client->orderCost, 11);
    ASSERT_EQ(client->orders.size(), 1u);
    EXPECT_TRUE(client->orders[0].mealIngredients[1] && !client->orders[0].mealIngredients[3]);
    EXPECT_EQ(trashed, 0);
}

TEST_F(Meals, ARefusedFoodIsThrownAwayButKeptDuringTheTutorial) {
    struct Case { bool tutorDone; bool thrown; };
    constexpr Case kCases[] = {{true, true}, {false, false}};
    for (const Case& c : kCases) {
        if (!c.tutorDone) PrefStore::DeleteKey("TutorComplete");
        Build();
        Count();
        client->orders = {OrderOf(MealManager::Waffle, {1}, 8)};
        MealManager* meal = MealOnBoard(MealManager::Waffle, {1, 3});
        Ref<GameObject> handle(&meal->gameObject);
        meal->OnTap();
        EXPECT_EQ(client->orderCost, 0);
        StepSeconds(0.5f);
        EXPECT_EQ(trashed, c.thrown ? 1 : 0);
        EXPECT_EQ(static_cast<bool>(handle), !c.thrown);
        Engine::Reset();
    }
}

TEST_F(Meals, ARefusedCoffeeStaysForALaterClient) {
    Build();
    client->orders = {OrderOf(MealManager::Waffle, {}, 6)};
    MergeGenerator* machine = Station("CoffeeMachine");
    GameObject* cup = machine->workSpace[0];
    GameObject* made = machine->mealTemplate(cup->transform);
    auto* coffee = made->GetComponent<MealManager>();
    coffee->InitMeal(MealManager::Coffee, sm->GetMealSprite(1));
    Step();
    coffee->OnTap();
    StepSeconds(0.5f);
    EXPECT_EQ(coffee->transform.parent(), &cup->transform);
    client->orders = {OrderOf(MealManager::Coffee, {}, 4)};
    coffee->OnTap();
    EXPECT_EQ(client->orderCost, 4);
    EXPECT_EQ(coffee->transform.parent(), &client->pivots[0]->transform);
}

TEST_F(Meals, ServingSpotsSlideLeftAsMealsArrive) {
    Build();
    client->orders = {OrderOf(MealManager::Soda, {}, 3), OrderOf(MealManager::Soda, {}, 3),
                      OrderOf(MealManager::Soda, {}, 3)};
    MergeGenerator* machine = Station("SodaMachine");
    std::vector<MealManager*> served;
    for (int i = 0; i < 3; ++i) {
        GameObject* made = machine->mealTemplate(machine->workSpace[0]->transform);
        auto* soda = made->GetComponent<MealManager>();
        soda->InitMeal(MealManager::Soda, sm->GetMealSprite(4));
        Step();
        soda->OnTap();
        served.push_back(soda);
        StepSeconds(0.35f);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(served[static_cast<size_t>(i)]->transform.parent(), &client->pivots[static_cast<size_t>(i)]->transform);
    EXPECT_NEAR(client->pivots[0]->transform.localPosition.x, -2, 1e-3);
    EXPECT_NEAR(client->pivots[1]->transform.localPosition.x, 0, 1e-3);
    EXPECT_NEAR(client->pivots[2]->transform.localPosition.x, 2, 1e-3);
    StepSeconds(0.6f);  // the order is over: the spots rest again
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(client->pivots[static_cast<size_t>(i)]->transform.localPosition.x, i, 1e-3);
}

TEST_F(Meals, APizzaGoesThroughTheOvenBeforeItIsServed) {
    PrefStore::SetInt("PizzaMiniOven_purchased", 1);
    PrefStore::SetInt("PizzaDough_purchased", 1);
    Build();
    OpenDay();
    ASSERT_TRUE(StepUntil([&] { return !client->orders.empty() && !client->animating; }, 5));
    client->orders = {OrderOf(MealManager::Pizza, {0, 2}, 12)};
    Station("PizzaDough")->OnTap();
    StepSeconds(1);
    GameObject* board = Named("Board");
    ASSERT_EQ(board->transform.childCount(), 1);
    auto* dough = board->transform.GetChild(0)->gameObject.GetComponent<PizzaDough>();
    ASSERT_NE(dough, nullptr);
    dough->Click();
    dough->Click();
    Step();
    ASSERT_EQ(board->transform.childCount(), 1);
    auto* pizza = board->transform.GetChild(0)->gameObject.GetComponent<MealManager>();
    ASSERT_NE(pizza, nullptr);
    pizza->OnTap();  // no topping yet: nothing
    EXPECT_FALSE(pizza->isBaking);
    Station("StationChocolate")->OnTap();
    Station("StationStrawberry")->OnTap();
    StepSeconds(0.5f);
    auto* oven = Station<PizzaMergeGenerator>("PizzaMiniOven");
    pizza->OnTap();
    EXPECT_TRUE(pizza->isBaking);
    EXPECT_EQ(oven->currentMeal.get(), pizza);
    EXPECT_EQ(client->orderCost, 0);
    StepSeconds(oven->generateTime + 1.6f);
    EXPECT_TRUE(oven->mealReady);
    EXPECT_EQ(pizza->mainSprite->sprite, sm->GetMealSpriteWithMealType(MealManager::Pizza));
    oven->OnTap();
    EXPECT_FALSE(oven->mealReady);
    pizza->OnTap();
    EXPECT_EQ(client->orderCost, 12);
}

TEST_F(Meals, ThePriceFileIsCreatedOnceAndKeepsUpgrades) {
    Build();
    auto text = Files::ReadAll(MealCostManeger::FilePath());
    ASSERT_TRUE(text);
    auto authored = nlohmann::json::parse(*Content::LoadText("ProductInfo"));
    EXPECT_EQ(nlohmann::json::parse(*text), authored);
    EXPECT_EQ(text->back(), '\n');
    EXPECT_EQ(text->find(' '), std::string::npos);
    int before = prices->GetMealCost(2);
    prices->UpgradeMealCost(2, 3);
    prices->UpgradeIngredientCost(4, 1);
    Engine::Reset();
    Build();
    EXPECT_EQ(prices->GetMealCost(2), before + 3);
    EXPECT_EQ(prices->GetIngredientCost(4), authored["ingredients"][4].get<int>() + 1);
}

TEST_F(Meals, ABadPriceFileIsWrittenAgainFromTheShippedPrices) {
    struct Case { const char* shows; const char* text; };
    constexpr Case kCases[] = {{"missing", nullptr}, {"not JSON", "{meals:"}, {"not a price list", "[1,2,3]"}};
    for (const Case& c : kCases) {
        Build();
        Engine::Reset();
        if (c.text)
            ASSERT_TRUE(Files::WriteAll(MealCostManeger::FilePath(), c.text));
        else
            Files::Delete(MealCostManeger::FilePath());
        Log::ClearHistory();
        Build();
        EXPECT_GE(Log::CountContaining("Prices"), 1) << c.shows;
        EXPECT_EQ(prices->GetMealCost(0), 6) << c.shows;
        auto now = Files::ReadAll(MealCostManeger::FilePath());
        ASSERT_TRUE(now);
        EXPECT_EQ(nlohmann::json::parse(*now)["meals"][0], 6) << c.shows;
        Engine::Reset();
    }
}

TEST_F(Meals, CoffeeSpotsFillLastFirst) {
    PrefStore::SetInt("CoffeeSpots", 2);
    Build();
    OpenDay();
    MergeGenerator* machine = Station("CoffeeMachine");
    EXPECT_EQ(machine->usableWorkSpaces, 2);
    auto brew = [&] {
        machine->OnTap();
        StepSeconds(machine->generateTime + 0.1f);
        EXPECT_TRUE(machine->mealReady);
        machine->OnTap();
        Step();
    };
    brew();
    EXPECT_EQ(machine->workSpace[1]->transform.childCount(), 1);
    EXPECT_EQ(machine->workSpace[0]->transform.childCount(), 0);
    brew();
    EXPECT_EQ(machine->workSpace[0]->transform.childCount(), 1);
    machine->OnTap();
    StepSeconds(machine->generateTime + 0.1f);
    machine->OnTap();
    EXPECT_TRUE(machine->mealReady);  // both places taken: the cup waits in the machine
    EXPECT_EQ(machine->workSpace[2]->transform.childCount(), 0);
}

TEST_F(Meals, WaffleCookTimeSetsTheBakingStations) {
    struct Case { int tenths; float waffle; float pizza; };
    constexpr Case kCases[] = {{35, 3.5f, 3.5f}, {0, 3, 0.6f}, {-1, 3, 0.6f}};
    for (const Case& c : kCases) {
        PrefStore::SetInt("WaffleCookTime", c.tenths);
        PrefStore::SetInt("PizzaDough_purchased", 1);
        Build();
        OpenDay();
        EXPECT_FLOAT_EQ(Station("WaffleMaker")->generateTime, c.waffle) << c.tenths;
        EXPECT_FLOAT_EQ(Station("PizzaDough")->generateTime, c.pizza) << c.tenths;
        EXPECT_FLOAT_EQ(Station("SodaMachine")->generateTime, 2) << c.tenths;
        Engine::Reset();
    }
}

TEST_F(Meals, AnIngredientAlreadyOnTheMealIsNotAddedAgain) {
    Build();
    OpenDay();
    MealManager* meal = MealOnBoard(MealManager::Waffle, {2});
    Station("StationStrawberry")->OnTap();
    StepSeconds(0.5f);
    EXPECT_EQ(meal->ingredientCount, 1);
    Station("StationBanana")->OnTap();
    StepSeconds(0.5f);
    EXPECT_EQ(meal->ingredientCount, 2);
    EXPECT_TRUE(meal->CheckIngredient(3));
}

TEST_F(Meals, LockedStationsTakeTheirMealsOffTheMenuUnlessDuplicate) {
    struct Case { bool dough, oven; bool pizzaOrderable; };
    constexpr Case kCases[] = {{true, false, true}, {true, true, true}, {false, true, false}, {false, false, false}};
    for (const Case& c : kCases) {
        if (c.dough) PrefStore::SetInt("PizzaDough_purchased", 1);
        if (c.oven) PrefStore::SetInt("PizzaMiniOven_purchased", 1);
        Build();
        EXPECT_EQ(!sm->CheckMealNullValue(MealManager::Pizza), c.pizzaOrderable) << c.dough << c.oven;
        EXPECT_TRUE(sm->CheckMealNullValue(MealManager::ChocoWaffle));
        EXPECT_FALSE(sm->CheckMealNullValue(MealManager::Waffle));
        EXPECT_TRUE(sm->CheckIngredientNullValue(4));
        EXPECT_FALSE(sm->CheckIngredientNullValue(0));
        Engine::Reset();
        PrefStore::DeleteKey("PizzaDough_purchased");
        PrefStore::DeleteKey("PizzaMiniOven_purchased");
    }
}
}  // namespace
