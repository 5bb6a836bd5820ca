/*
 * Plays the way of a meal in a built café scene, from a tap on a station through toppings and
 * baking to a client who takes or refuses it, and checks how prices and purchases decide what is
 * on offer. A test stores its PrefStore keys, calls Build and often OpenDay, then replaces
 * client->orders so that the result does not depend on what the client asked for. Taps act as the
 * player's input, and StepSeconds lets cooking and flights run. Tests that build once per case
 * call Engine::Reset in between, and drop purchase keys where the next case must start without
 * them.
 */
#include <algorithm>
#include <cmath>

#include "cafe/CafeScene.h"
#include "cafe/CookingTimer.h"
#include "cafe/PizzaDough.h"
#include "cafe/PizzaMergeGenerator.h"
#include "cafe/RamenMergeGenerator.h"
#include "engine/audio/Audio.h"
#include "engine/render/SpriteRenderer.h"
#include "shell/AudioManager.h"

namespace {
class Meals : public CafeScene {
protected:
    int trashed = 0;
    // Call it after Build, and again after each rebuild: the listener lives as long as the client
    // of the current scene. Clearing the counter here makes every case count from 0.
    void Count() {
        trashed = 0;
        MealManager::OnMealTrashed.AddForLifeOf(client, [this] { ++trashed; });
    }
    // Dough rolled out on the board and topped with chocolate and strawberry, not yet baked.
    MealManager* ToppedPizza() {
        OpenDay();
        // Gives null if no order is placed within 5 s or a later stage fails, so callers check the
        // result. The client's own order is in by the time this returns, so callers put in theirs
        // afterwards. The pizza purchases must be stored before Build.
        if (!StepUntil([&] { return !client->orders.empty() && !client->animating; }, 5)) return nullptr;
        Station("Pizza Dough")->OnTap();
        StepSeconds(1);
        GameObject* board = Named("Board");
        if (board->transform.childCount() != 1) return nullptr;
        auto* dough = board->transform.GetChild(0)->gameObject.GetComponent<PizzaDough>();
        if (!dough) return nullptr;
        // The second click finishes the rolling. After one more frame the single child of the
        // board is the pizza and no longer the dough, which is why the child is looked up again.
        dough->Click();
        dough->Click();
        Step();
        if (board->transform.childCount() != 1) return nullptr;
        auto* pizza = board->transform.GetChild(0)->gameObject.GetComponent<MealManager>();
        Station("Chocolate")->OnTap();
        Station("Strawberry")->OnTap();
        StepSeconds(0.5f);
        return pizza;
    }
};

TEST_F(Meals, WaffleToppingsMustMatchExactly) {
    Build();
    Count();
    // The first order's topping is also on the meal, so a match that tolerated extras would take
    // it and pay 8. Only the second order has both 1 and 3, hence the 11 below and the plain {1}
    // order left over.
    client->orders = {OrderOf(MealManager::Waffle, {1}, 8), OrderOf(MealManager::Waffle, {1, 3}, 11)};
    MealManager* meal = MealOnBoard(MealManager::Waffle, {1, 3});
    meal->OnTap();
    EXPECT_EQ(client->orderCost, 11);
    ASSERT_EQ(client->orders.size(), 1u);
    EXPECT_TRUE(client->orders[0].mealIngredients[1] && !client->orders[0].mealIngredients[3]);
    EXPECT_EQ(trashed, 0);
}

TEST_F(Meals, ARefusedFoodIsThrownAwayButKeptDuringTheTutorial) {
    struct Case {
        bool tutorDone;
        bool thrown;
    };
    constexpr Case kCases[] = {{true, true}, {false, false}};
    for (const Case& c : kCases) {
        // The key is dropped before Build so that this scene comes up with the tutorial not yet
        // done.
        if (!c.tutorDone) PrefStore::DeleteKey("TutorComplete");
        Build();
        Count();
        client->orders = {OrderOf(MealManager::Waffle, {1}, 8)};
        // Topping 3 is not in the order, so the meal is refused although topping 1 fits.
        MealManager* meal = MealOnBoard(MealManager::Waffle, {1, 3});
        // A Ref turns false when its object is destroyed, so it can be asked after the meal may be
        // gone, which a plain pointer could not.
        Ref<GameObject> handle(&meal->gameObject);
        meal->OnTap();
        EXPECT_EQ(client->orderCost, 0);
        StepSeconds(1);
        EXPECT_EQ(trashed, c.thrown ? 1 : 0);
        EXPECT_EQ(static_cast<bool>(handle), !c.thrown);
        Engine::Reset();
    }
}

// A wrong food: the client shakes their head with the deny sound while the meal still waits on the
// counter, and only then does it fly to the bin; the head ends upright.
TEST_F(Meals, AWrongFoodMakesTheClientShakeTheirHeadBeforeItGoes) {
    // The recording output keeps the sounds as a list of events that the test can read back.
    ASSERT_TRUE(Audio::Init(TILECAFE_SOURCE_CONTENT, AudioOutput::Recording));
    Build();
    OpenDay();
    ASSERT_TRUE(StepUntil([&] { return !client->orders.empty() && !client->animating; }, 5));
    client->orders = {OrderOf(MealManager::Waffle, {1}, 8)};
    MealManager* meal = MealOnBoard(MealManager::Waffle, {2});
    Ref<GameObject> handle(&meal->gameObject);
    GameObject* board = Named("Board");
    // The number of the last event so far, or 0 if there is none, so that only sounds made after
    // this point are counted.
    const uint64_t since = Audio::Events().empty() ? 0 : Audio::Events().back().seq;
    meal->OnTap();
    meal->OnTap();  // a second tap while it is being refused does nothing more
    float tilt = 0;
    // Ten frames are 0.2 s. The largest tilt to either side is kept, since a single reading could
    // catch the head as it passes upright.
    for (int i = 0; i < 10; ++i) {
        Step();
        tilt = std::max(tilt, std::fabs(client->clientImage->transform.localEulerAngles.z));
    }
    EXPECT_GT(tilt, 3) << "the head shakes";
    EXPECT_EQ(meal->transform.parent(), &board->transform) << "the meal waits while the head shakes";
    int denies = 0;
    for (const AudioEvent& e : Audio::Events(since)) denies += e.name == "Deny";
    // Two taps but one sound: the refusal under way swallows the second tap.
    EXPECT_EQ(denies, 1);
    StepSeconds(1);
    EXPECT_FALSE(handle);
    EXPECT_NEAR(client->clientImage->transform.localEulerAngles.z, 0, 1e-3f);
    Audio::Shutdown();
}

TEST_F(Meals, ARefusedCoffeeStaysForALaterClient) {
    Build();
    client->orders = {OrderOf(MealManager::Waffle, {}, 6)};
    MergeGenerator* machine = Station("Coffee Machine");
    GameObject* cup = machine->workSpace[0];
    // The cup is made right on the machine's first place, which skips the brewing.
    GameObject* made = machine->mealTemplate(cup->transform);
    auto* coffee = made->GetComponent<MealManager>();
    coffee->InitMeal(MealManager::Coffee, sm->GetMealSprite(1));
    Step();
    coffee->OnTap();
    StepSeconds(0.5f);
    // Unlike a refused waffle, the coffee still stands on its own place after the refusal and can
    // be tapped again.
    EXPECT_EQ(coffee->transform.parent(), &cup->transform);
    client->orders = {OrderOf(MealManager::Coffee, {}, 4)};
    coffee->OnTap();
    EXPECT_EQ(client->orderCost, 4);
    // Once accepted, the cup hangs on the client's first serving spot and no longer on the
    // machine's place.
    EXPECT_EQ(coffee->transform.parent(), &client->pivots[0]->transform);
}

TEST_F(Meals, ServingSpotsSlideLeftAsMealsArrive) {
    Build();
    client->orders = {OrderOf(MealManager::Soda, {}, 3), OrderOf(MealManager::Soda, {}, 3),
                      OrderOf(MealManager::Soda, {}, 3)};
    MergeGenerator* machine = Station("Soda Machine");
    std::vector<MealManager*> served;
    for (int i = 0; i < 3; ++i) {
        // Each soda is made on the same place, which is free again because the one before has
        // moved to the client.
        GameObject* made = machine->mealTemplate(machine->workSpace[0]->transform);
        auto* soda = made->GetComponent<MealManager>();
        soda->InitMeal(MealManager::Soda, sm->GetMealSprite(4));
        Step();
        soda->OnTap();
        served.push_back(soda);
        StepSeconds(0.35f);
    }
    // Meals take the spots in the order they arrive: meal 0 on pivot 0, up to meal 2 on pivot 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(served[static_cast<size_t>(i)]->transform.parent(),
                  &client->pivots[static_cast<size_t>(i)]->transform);
    // With three meals the spots stand 2 apart and centred on 0, at -2, 0 and 2.
    EXPECT_NEAR(client->pivots[0]->transform.localPosition.x, -2, 1e-3);
    EXPECT_NEAR(client->pivots[1]->transform.localPosition.x, 0, 1e-3);
    EXPECT_NEAR(client->pivots[2]->transform.localPosition.x, 2, 1e-3);
    StepSeconds(0.6f);  // the order is over: the spots rest again
    // At rest each spot's x equals its index: 0, 1 and 2.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(client->pivots[static_cast<size_t>(i)]->transform.localPosition.x, i, 1e-3);
}

TEST_F(Meals, APizzaGoesThroughTheOvenBeforeItIsServed) {
    // Both purchases are stored before Build, since the scene decides from them whether the dough
    // tub and the oven are there.
    PrefStore::SetInt("Pizza Oven_purchased", 1);
    PrefStore::SetInt("Pizza Dough_purchased", 1);
    Build();
    OpenDay();
    ASSERT_TRUE(StepUntil([&] { return !client->orders.empty() && !client->animating; }, 5));
    client->orders = {OrderOf(MealManager::Pizza, {0, 2}, 12)};
    Station("Pizza Dough")->OnTap();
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
    Station("Chocolate")->OnTap();
    Station("Strawberry")->OnTap();
    StepSeconds(0.5f);
    auto* oven = Station<PizzaMergeGenerator>("Pizza Oven");
    // The pizza already matches the order, yet this tap sends it to the oven and not to the
    // client, so nothing is paid so far.
    pizza->OnTap();
    EXPECT_TRUE(pizza->isBaking);
    EXPECT_EQ(oven->currentMeal.get(), pizza);
    EXPECT_EQ(client->orderCost, 0);
    // The extra 1.6 s leave time for the way into the oven on top of the baking itself.
    StepSeconds(oven->generateTime + 1.6f);
    EXPECT_TRUE(oven->mealReady);
    // Baking changes the look: the pizza now wears the sprite of the finished meal type.
    EXPECT_EQ(pizza->mainSprite->sprite, sm->GetMealSpriteWithMealType(MealManager::Pizza));
    // Two taps end the job: this one frees the pizza from the oven, and the next one, on the
    // pizza, serves it for 12.
    oven->OnTap();
    EXPECT_FALSE(oven->mealReady);
    pizza->OnTap();
    EXPECT_EQ(client->orderCost, 12);
}

// A tap on the pizza while the oven holds it (baking, or baked and not yet taken out) is ignored,
// whether or not the client wants it; once the oven is tapped the pizza serves or goes to the bin.
TEST_F(Meals, APizzaInTheOvenIgnoresTapsUntilTheOvenLetsItOut) {
    struct Case {
        const char* moment;
        float tapAfter;
        bool wanted;
    };
    // A tapAfter of 0.5 taps the pizza half a second after it was sent off; -1 stands for waiting
    // until it is baked.
    const Case kCases[] = {{"baking", 0.5f, true}, {"baking", 0.5f, false}, {"baked", -1, true}, {"baked", -1, false}};
    for (const Case& c : kCases) {
        PrefStore::SetInt("Pizza Oven_purchased", 1);
        PrefStore::SetInt("Pizza Dough_purchased", 1);
        Build();
        Count();
        auto* oven = Station<PizzaMergeGenerator>("Pizza Oven");
        Ref<MealManager> pizza = ToppedPizza();
        ASSERT_TRUE(pizza) << c.moment;
        // The unwanted order asks for ramen with the same toppings, so the meal type alone makes
        // the difference.
        client->orders = {OrderOf(c.wanted ? MealManager::Pizza : MealManager::Ramen, {0, 2}, 12)};
        pizza->OnTap();
        ASSERT_EQ(oven->currentMeal.get(), pizza.get()) << c.moment;
        StepSeconds(c.tapAfter > 0 ? c.tapAfter : oven->generateTime + 1.6f);
        // Guards the set-up: the meal may be ready only in the cases with a negative tapAfter.
        EXPECT_EQ(oven->mealReady, c.tapAfter < 0) << c.moment;
        pizza->OnTap();
        StepSeconds(0.5f);
        // Half a second after the ignored tap the pizza must still exist, neither paid for nor
        // thrown away.
        ASSERT_TRUE(pizza) << c.moment;
        EXPECT_EQ(client->orderCost, 0) << c.moment;
        EXPECT_EQ(trashed, 0) << c.moment;
        EXPECT_TRUE(pizza->inOven) << c.moment;

        // In the baked cases this is true at once; in the baking cases it waits for the rest of
        // the bake.
        ASSERT_TRUE(StepUntil([&] { return oven->mealReady; }, oven->generateTime + 2)) << c.moment;
        oven->OnTap();
        EXPECT_FALSE(pizza->inOven) << c.moment;
        EXPECT_EQ(oven->currentMeal.get(), nullptr) << c.moment;
        pizza->OnTap();
        // Out of the oven the same tap counts: a wanted pizza brings 12 and an unwanted one is
        // counted as trashed.
        EXPECT_EQ(client->orderCost, c.wanted ? 12 : 0) << c.moment;
        EXPECT_EQ(trashed, c.wanted ? 0 : 1) << c.moment;
        StepSeconds(1);
        // By now the pizza has left, so this tap finds no current meal, and the time stepped after
        // it is longer than a full bake.
        oven->OnTap();  // the oven is empty again: nothing to take out
        StepSeconds(oven->generateTime + 2.5f);
        Engine::Reset();
        PrefStore::DeleteKey("Pizza Dough_purchased");
        PrefStore::DeleteKey("Pizza Oven_purchased");
    }
}

TEST_F(Meals, ThePriceFileIsCreatedOnceAndKeepsUpgrades) {
    Build();
    auto text = Files::ReadAll(MealCostManeger::FilePath());
    ASSERT_TRUE(text);
    // The first file must equal the shipped ProductInfo in content, while its text is compact: no
    // spaces, and a newline at the end.
    auto authored = nlohmann::json::parse(*Content::LoadText("ProductInfo"));
    EXPECT_EQ(nlohmann::json::parse(*text), authored);
    EXPECT_EQ(text->back(), '\n');
    EXPECT_EQ(text->find(' '), std::string::npos);
    int before = prices->GetMealCost(2);
    prices->UpgradeMealCost(2, 3);
    prices->UpgradeIngredientCost(4, 1);
    // The upgrades must come back from the file: the new scene reads it again, and a file
    // rewritten from the shipped prices would lose the +3 and the +1.
    Engine::Reset();
    Build();
    EXPECT_EQ(prices->GetMealCost(2), before + 3);
    EXPECT_EQ(prices->GetIngredientCost(4), authored["ingredients"][4].get<int>() + 1);
}

TEST_F(Meals, ABadPriceFileIsWrittenAgainFromTheShippedPrices) {
    struct Case {
        const char* shows;
        const char* text;
    };
    constexpr Case kCases[] = {
        {"missing", nullptr},
        {"not JSON", "{meals:"},
        {"not a price list", "[1,2,3]"},
        {"shorter than the product list", R"({"meals":[6,4],"ingredients":[2,2,3,3,2,3,3,4]})"},
        {"a price past the int range", R"({"meals":[6,4,8,12,3,10,1e20],"ingredients":[2,2,3,3,2,3,3,4]})"},
        {"a negative price", R"({"meals":[6,4,8,12,3,10,-4],"ingredients":[2,2,3,3,2,3,3,4]})"},
    };
    for (const Case& c : kCases) {
        // The first scene creates the file and is then closed, so the damage is done while nothing
        // is running and the next Build has to cope with it.
        Build();
        Engine::Reset();
        if (c.text) ASSERT_TRUE(Files::WriteAll(MealCostManeger::FilePath(), c.text));
        else Files::Delete(MealCostManeger::FilePath());
        // Cleared so that the message counted below comes from loading the damaged file.
        Log::ClearHistory();
        Build();
        EXPECT_GE(Log::CountContaining("Prices"), 1) << c.shows;
        EXPECT_EQ(prices->GetMealCost(0), 6) << c.shows;
        // Entry 6 is the one the short list lacks and the last two cases spoil, so it shows that
        // the shipped price was taken for it.
        EXPECT_EQ(prices->GetMealCost(6), 4) << c.shows;
        auto now = Files::ReadAll(MealCostManeger::FilePath());
        ASSERT_TRUE(now);
        // The file itself is repaired too, not only the prices in memory.
        EXPECT_EQ(nlohmann::json::parse(*now)["meals"][0], 6) << c.shows;
        Engine::Reset();
    }
}

TEST_F(Meals, CoffeeSpotsFillLastFirst) {
    PrefStore::SetInt("CoffeeSpots", 2);
    Build();
    OpenDay();
    MergeGenerator* machine = Station("Coffee Machine");
    EXPECT_EQ(machine->usableWorkSpaces, 2);
    // A brew takes two taps: one starts the machine, and the other, once the cup is ready, moves
    // it to a free place.
    auto brew = [&] {
        machine->OnTap();
        StepSeconds(machine->generateTime + 0.1f);
        EXPECT_TRUE(machine->mealReady);
        machine->OnTap();
        Step();
    };
    brew();
    // With two usable places the first cup goes to index 1 and the second to index 0. Index 2
    // exists but is not usable and stays empty to the end.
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
    struct Case {
        int tenths;
        float waffle;
        float pizza;
    };
    // The stored number is in tenths of a second: 35 gives 3.5 s for both baking stations. Zero
    // and negative values are ignored, leaving the waffle iron at 3 s and the dough at 0.6 s,
    // while the soda machine keeps its 2 s throughout.
    constexpr Case kCases[] = {{35, 3.5f, 3.5f}, {0, 3, 0.6f}, {-1, 3, 0.6f}};
    for (const Case& c : kCases) {
        PrefStore::SetInt("WaffleCookTime", c.tenths);
        PrefStore::SetInt("Pizza Oven_purchased", 1);
        Build();
        OpenDay();
        EXPECT_FLOAT_EQ(Station("Waffle Iron")->generateTime, c.waffle) << c.tenths;
        EXPECT_FLOAT_EQ(Station("Pizza Dough")->generateTime, c.pizza) << c.tenths;
        EXPECT_FLOAT_EQ(Station("Soda Machine")->generateTime, 2) << c.tenths;
        Engine::Reset();
    }
}

TEST_F(Meals, AnIngredientAlreadyOnTheMealIsNotAddedAgain) {
    Build();
    OpenDay();
    // The waffle already carries ingredient 2, the strawberry, so the first tap leaves the count
    // at 1 and the banana, ingredient 3, raises it to 2.
    MealManager* meal = MealOnBoard(MealManager::Waffle, {2});
    Station("Strawberry")->OnTap();
    StepSeconds(0.5f);
    EXPECT_EQ(meal->ingredientCount, 1);
    Station("Banana")->OnTap();
    StepSeconds(0.5f);
    EXPECT_EQ(meal->ingredientCount, 2);
    EXPECT_TRUE(meal->CheckIngredient(3));
}

// The pizza oven is the pizza's purchase: bought, it brings its dough tub and pizza is on the menu
// (an old save's dough tub alone no longer does).
TEST_F(Meals, PizzaIsOnTheMenuOnceTheOvenIsBought) {
    struct Case {
        bool dough, oven;
        bool pizzaOrderable;
    };
    // The third case has the oven without a stored dough purchase: the tub must show and pizza
    // must be orderable all the same, so the oven's key alone decides.
    constexpr Case kCases[] = {{true, false, false}, {true, true, true}, {false, true, true}, {false, false, false}};
    for (const Case& c : kCases) {
        if (c.dough) PrefStore::SetInt("Pizza Dough_purchased", 1);
        if (c.oven) PrefStore::SetInt("Pizza Oven_purchased", 1);
        Build();
        // The check answers true for a meal that is not on offer, hence the negation.
        EXPECT_EQ(!sm->CheckMealNullValue(MealManager::Pizza), c.pizzaOrderable) << c.dough << c.oven;
        EXPECT_EQ(Named("Pizza Dough")->activeSelf(), c.oven) << c.dough << c.oven;
        EXPECT_EQ(Named("Pizza Oven")->activeSelf(), c.oven) << c.dough << c.oven;
        // These hold in every case: the choco waffle and ingredient 4 are not on offer, the plain
        // waffle and ingredient 0 are, whatever the pizza purchases say.
        EXPECT_TRUE(sm->CheckMealNullValue(MealManager::ChocoWaffle));
        EXPECT_FALSE(sm->CheckMealNullValue(MealManager::Waffle));
        EXPECT_TRUE(sm->CheckIngredientNullValue(4));
        EXPECT_FALSE(sm->CheckIngredientNullValue(0));
        Engine::Reset();
        PrefStore::DeleteKey("Pizza Dough_purchased");
        PrefStore::DeleteKey("Pizza Oven_purchased");
    }
}

// The machines bought in the market: hidden behind their lock cover and off the menu until their
// item is owned.
struct BoughtStation {
    const char* name;
    int mealType;
};
constexpr BoughtStation kBought[] = {{"Choco Waffle Iron", MealManager::ChocoWaffle},
                                     {"Ramen Pot", MealManager::Ramen},
                                     {"Tea Pot", MealManager::Tea}};

TEST_F(Meals, BoughtStationsAreLockedUntilTheirItemIsOwned) {
    // The unowned round has to come first, because the keys stored in the second round are not
    // removed inside the loop.
    for (bool owned : {false, true}) {
        for (const BoughtStation& c : kBought)
            if (owned) PrefStore::SetInt(std::string(c.name) + "_purchased", 1);
        Build();
        for (const BoughtStation& c : kBought) {
            MergeGenerator* station = Station(c.name);
            ASSERT_NE(station, nullptr) << c.name;
            EXPECT_EQ(station->gameObject.activeInHierarchy(), owned) << c.name;
            EXPECT_EQ(station->isUnlocked, owned) << c.name;
            ASSERT_NE(station->placeLocker, nullptr) << c.name;
            // The cover and the machine are opposites: exactly one of them is active in each
            // round.
            EXPECT_EQ(station->placeLocker->activeInHierarchy(), !owned) << c.name;
            EXPECT_EQ(sm->CheckMealNullValue(c.mealType), !owned) << c.name;
        }
        Engine::Reset();
    }
}

// Each bought machine cooks its meal, and the meal (with its topping, where it takes one) is served to
// the order that asks for it, not to the plain waffle ordered first.
TEST_F(Meals, BoughtStationsCookMealsThatAreServedToTheirOrder) {
    struct Case {
        const char* station;
        int type;
        const char* space;
        const char* topping;
        int ingId;
    };
    // The tea takes no topping, so its name is null and its id of -1 is not used.
    constexpr Case kCases[] = {{"Choco Waffle Iron", MealManager::ChocoWaffle, "Board", "Chocolate", 0},
                               {"Ramen Pot", MealManager::Ramen, "Board", "Strawberry", 2},
                               {"Tea Pot", MealManager::Tea, "TeaSpot", nullptr, -1}};
    for (const Case& c : kCases) {
        PrefStore::SetInt(std::string(c.station) + "_purchased", 1);
        Build();
        OpenDay();
        ASSERT_TRUE(StepUntil([&] { return !client->orders.empty() && !client->animating; }, 5)) << c.station;
        // The plain waffle stands first and pays 5, the machine's meal pays 9, so the amount tells
        // which order was served.
        client->orders = {OrderOf(MealManager::Waffle, {0}, 5),
                          c.topping ? OrderOf(c.type, {c.ingId}, 9) : OrderOf(c.type, {}, 9)};
        MergeGenerator* station = Station(c.station);
        // The first tap starts the cooking; the second, once the meal is ready, sends it to its
        // space.
        station->OnTap();
        EXPECT_TRUE(station->inProgress) << c.station;
        StepSeconds(station->generateTime + 0.5f);
        ASSERT_TRUE(station->mealReady) << c.station;
        station->OnTap();
        StepSeconds(0.4f);
        GameObject* space = Named(c.space);
        ASSERT_EQ(space->transform.childCount(), 1) << c.station;
        auto* meal = space->transform.GetChild(0)->gameObject.GetComponent<MealManager>();
        ASSERT_NE(meal, nullptr) << c.station;
        EXPECT_EQ(meal->_type, c.type) << c.station;
        if (c.type == MealManager::ChocoWaffle) {  // the plate came along from the station to the board
            EXPECT_NEAR(meal->transform.GetChild(0)->position().x, space->transform.position().x, 0.01f);
        }
        if (c.topping) {
            Station(c.topping)->OnTap();
            StepSeconds(0.5f);
            EXPECT_TRUE(meal->CheckIngredient(c.ingId)) << c.station;
        }
        meal->OnTap();
        EXPECT_EQ(client->orderCost, 9) << c.station;
        ASSERT_EQ(client->orders.size(), 1u) << c.station;
        EXPECT_EQ(client->orders[0].mealType, MealManager::Waffle) << c.station;
        Engine::Reset();
        // Without this the next case would start with this machine owned as well.
        PrefStore::DeleteKey(std::string(c.station) + "_purchased");
    }
}

// Each step of a serve is heard: the machine starts, the coffee is ready, the cup and the topping
// move, the meals go to the guest and a content guest tips.
TEST_F(Meals, EveryStepOfAServeHasItsSound) {
    ASSERT_TRUE(Audio::Init(TILECAFE_SOURCE_CONTENT, AudioOutput::Recording));
    AudioManager::Ensure();
    Build();
    OpenDay();
    ASSERT_TRUE(StepUntil([&] { return !client->orders.empty() && !client->animating; }, 5));
    // One meal that is brewed and one that is put on the board, so that a single run passes
    // through machine, topping and serving.
    client->orders = {OrderOf(MealManager::Coffee, {}, 4), OrderOf(MealManager::Waffle, {0}, 5)};
    const uint64_t since = Audio::Events().empty() ? 0 : Audio::Events().back().seq;
    // Music and other kinds of event are left out; only effects played after the starting point
    // are listed.
    auto heard = [since] {
        std::vector<std::string> names;
        for (const AudioEvent& e : Audio::Events(since))
            if (e.kind == AudioEventKind::Effect) names.push_back(e.name);
        return names;
    };
    // The counts add up from the start of the test: an ItemMove count of 2 further down means one
    // for the cup and one for the topping.
    auto count = [&](const char* name) {
        auto names = heard();
        return std::count(names.begin(), names.end(), name);
    };
    MergeGenerator* coffee = Station("Coffee Machine");
    coffee->OnTap();
    EXPECT_EQ(count("CookStart"), 1);
    StepSeconds(coffee->generateTime + 0.3f);
    EXPECT_EQ(count("ProductReady"), 1);
    coffee->OnTap();
    EXPECT_EQ(count("ItemMove"), 1);
    StepSeconds(0.4f);
    MealManager* waffle = MealOnBoard(MealManager::Waffle, {});
    Station("Chocolate")->OnTap();
    EXPECT_EQ(count("ItemMove"), 2);
    StepSeconds(0.5f);
    GameObject* cup = Named("CoffeeSpot")->transform.GetChild(0)
                          ? &Named("CoffeeSpot")->transform.GetChild(0)->gameObject
                          : nullptr;
    ASSERT_NE(cup, nullptr);
    cup->GetComponent<MealManager>()->OnTap();
    // This fills the second and last order, after which the client pays; the coins are waited for
    // because they are not heard at once.
    waffle->OnTap();
    EXPECT_EQ(count("MealServed"), 2);
    ASSERT_TRUE(StepUntil([&] { return count("Coins") > 0; }, 4));
    StepSeconds(1);
    EXPECT_EQ(count("Tip"), 1);
    // Each of them is in the catalogue, so none plays as silence.
    for (const char* name : {"CookStart", "ProductReady", "ItemMove", "MealServed", "Tip"})
        EXPECT_TRUE(Audio::HasEffect(name)) << name;
    Audio::Shutdown();
}

// Idle, working and ready read apart at a glance: a bare machine, its running timer, and the product
// standing on top of the machine on a glow.
TEST_F(Meals, AMachineLooksIdleWorkingOrReady) {
    Build();
    OpenDay();
    for (const char* name : {"Coffee Machine", "Soda Machine", "Waffle Iron"}) {
        MergeGenerator* station = Station(name);
        GameObject* product = station->fakeMeal;
        ASSERT_NE(product, nullptr) << name;
        Transform* glow = product->transform.Find("ReadyGlow");
        ASSERT_NE(glow, nullptr) << name;
        EXPECT_FALSE(product->activeSelf()) << name;
        // The timer hides by shrinking to nothing, so its scale is what tells whether it can be
        // seen.
        EXPECT_LT(station->timer->transform.localScale.x, 0.01f) << name;
        station->OnTap();
        StepSeconds(0.5f);
        EXPECT_FALSE(product->activeSelf()) << name;
        EXPECT_GT(station->timer->transform.localScale.x, 0.9f) << name;
        // Together with the half second above, this steps past the full cooking time counted from
        // the tap.
        StepSeconds(station->generateTime);
        ASSERT_TRUE(station->mealReady) << name;
        EXPECT_TRUE(product->activeSelf() && glow->gameObject.activeSelf()) << name;
        // On top of the machine, not inside its body.
        const float bodyTop = station->transform.position().y + 0.35f;
        EXPECT_GT(product->transform.position().y, bodyTop) << name;
    }
}

TEST_F(Meals, TheRamenPotCooksOnTheStoveAndLeavesWithTheBowl) {
    PrefStore::SetInt("Ramen Pot_purchased", 1);
    Build();
    OpenDay();
    auto* pot = Station<RamenMergeGenerator>("Ramen Pot");
    pot->OnTap();
    Step();
    ASSERT_NE(pot->tempPot, nullptr);
    // Held as a Ref because the pot is destroyed when the meal is taken out, and the check further
    // down still asks about it.
    Ref<GameObject> cooking(pot->tempPot);
    StepSeconds(0.5f);
    // On the burner (it dropped from 0.4 units above); the stove's working wobble moves it a little.
    EXPECT_NEAR(cooking->transform.position().y, pot->potCookPivot->transform.position().y, 0.05f);
    EXPECT_FALSE(pot->noodles->gameObject.activeSelf());
    StepSeconds(pot->generateTime + 0.5f);
    EXPECT_TRUE(pot->mealReady);
    // The noodles appear only when the cooking is done, and by now they have reached full opacity.
    EXPECT_TRUE(pot->noodles->gameObject.activeSelf());
    EXPECT_NEAR(pot->noodles->color.a, 1, 1e-3);
    pot->OnTap();
    StepSeconds(0.5f);
    EXPECT_FALSE(pot->noodles->gameObject.activeSelf());
    // Taking the meal out removes the cooking pot and clears tempPot, and the one thing left on
    // the board is the bowl.
    EXPECT_FALSE(static_cast<bool>(cooking));
    EXPECT_EQ(pot->tempPot, nullptr);
    EXPECT_EQ(Named("Board")->transform.childCount(), 1);
}

TEST_F(Meals, TheTeaPotWaitsForAFreeSaucer) {
    PrefStore::SetInt("Tea Pot_purchased", 1);
    Build();
    OpenDay();
    MergeGenerator* tea = Station("Tea Pot");
    // A tea placed by hand fills the saucer, so the tap below must not start a new brew that would
    // have nowhere to go.
    GameObject* made = tea->mealTemplate(tea->workSpace[0]->transform);
    made->GetComponent<MealManager>()->InitMeal(MealManager::Tea, sm->GetMealSpriteWithMealType(MealManager::Tea));
    Step();
    tea->OnTap();
    Step();
    EXPECT_FALSE(tea->inProgress);
    GameObject::Destroy(made);
    // The frame lets the destroyed tea leave the saucer before the pot is tapped again.
    Step();
    tea->OnTap();
    Step();
    EXPECT_TRUE(tea->inProgress);
}
}  // namespace
