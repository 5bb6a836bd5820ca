// The first-purchase demonstration in the real cafe scene: what it reveals, in what rhythm, and how it
// hands over to the day.
#include "cafe/CafeScene.h"
#include "cafe/DecorManager.h"
#include "cafe/PurchaseDemo.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"

namespace {
class Demo : public CafeScene {
protected:
    void BuildCounting() {
        Build();
        demo = day->purchaseDemo;
        ASSERT_NE(demo, nullptr);
        auto burst = demo->particles;
        demo->particles = [this, burst] {
            bursts.push_back(elapsed);
            return burst();
        };
        onDemoComplete = PurchaseDemo::OnDemoComplete.Add([this] { ++completed; });
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / Time::fixedDeltaTime + 0.5f); ++i) {
            Step();
            elapsed += Time::fixedDeltaTime;
        }
    }
    PurchaseDemo* demo = nullptr;
    std::vector<float> bursts;
    float elapsed = 0;
    int completed = 0;
    Connection onDemoComplete;
};

TEST_F(Demo, WithNothingBoughtTheDayOpensAtOnce) {
    BuildCounting();
    demo->StartDemo(true);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(demo->gameObject.activeSelf());
    EXPECT_TRUE(bursts.empty());
}

TEST_F(Demo, AStationAndADecorItemBoughtYesterdayShowTwoBurstsASecondApartThenTheButton) {
    PrefStore::SetInt("Choco Waffle Iron_purchased", 1);
    PrefStore::SetString("PlantPot", "Cactus");
    PrefStore::SetString("PlantPot_shown", "");  // what the windowsill showed yesterday
    PrefStore::SetInt("PurchaseToday", 1);
    BuildCounting();
    GameObject* choco = Named("Choco Waffle Iron");
    EXPECT_FALSE(choco->activeSelf());  // still under its cover until it is shown
    demo->StartDemo(true);
    EXPECT_FALSE(PrefStore::HasKey("PurchaseToday"));
    Run(2.6f);
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_NEAR(bursts[1] - bursts[0], 1.0f, 0.05f);
    EXPECT_TRUE(choco->activeSelf());
    EXPECT_EQ(Named("PlantPot")->GetComponent<SpriteRenderer>()->sprite, Sprites::Get("DecorCactus"));
    Run(0.8f);  // a second after the last burst, and 0.2 s more
    Button* next = demo->toNextButton;
    ASSERT_TRUE(next->gameObject.activeInHierarchy());
    EXPECT_TRUE(next->interactable);
    EXPECT_EQ(completed, 0);
    next->onClick.Invoke();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(demo->gameObject.activeSelf());
    // The station revealed in the morning works the day like any other.
    EXPECT_TRUE(choco->GetComponent<MergeGenerator>()->isUnlocked);
    EXPECT_TRUE(PrefStore::HasKey("Choco Waffle Iron_unlocked"));
}

TEST_F(Demo, ASilentSlotIsRedrawnWithoutABurstAndASecondRunShowsNothing) {
    PrefStore::SetString("Lights", "CoralLamps");
    PrefStore::SetString("Lights_shown", "");
    PrefStore::SetInt("PurchaseToday", 1);
    BuildCounting();
    demo->StartDemo(true);
    Run(3);
    EXPECT_EQ(bursts.size(), 1u);  // the left lamp; the right one follows it quietly
    for (const char* lamp : {"LampLeft", "LampRight"})
        EXPECT_EQ(Named(lamp)->GetComponent<SpriteRenderer>()->sprite, Sprites::Get("LampCoral")) << lamp;
    demo->toNextButton->onClick.Invoke();
    EXPECT_EQ(completed, 1);
    // The day manager's one-shot went with the first run; the test's own listener stays for the second.
    demo->StartDemo(true);
    EXPECT_EQ(completed, 2);
    EXPECT_FALSE(demo->gameObject.activeSelf());
    EXPECT_EQ(bursts.size(), 1u);
}

TEST_F(Demo, ClosingTheMorningScreenStartsTheDemonstrationAndItOpensTheDay) {
    Build();
    int opened = 0;
    Connection onStartDay = MergeGameManager::StartDay.Add([&opened] { ++opened; });
    day->levelStartButton->onClick.Invoke();
    StepSeconds(1.6f);
    EXPECT_EQ(opened, 0);
    StepSeconds(0.2f + 2.6f);  // the screen has closed; no purchase: the banner, then the day
    onStartDay.Disconnect();
    EXPECT_EQ(opened, 1);
}
}  // namespace

namespace {
TEST_F(Demo, SlotNamesFromTheSaveSelectOnlyShippedItems) {
    PrefStore::SetString("PlantPot", "../Settings/RemoteConfigDefaults");
    PrefStore::SetString("Cups", "Nowhere");
    PrefStore::SetString("RamenBowl", "NoSuchBowl");
    Build();
    OpenDay();
    EXPECT_EQ(Named("PlantPot")->GetComponent<SpriteRenderer>()->sprite, Sprites::Get("PlantPotSprite"));
    EXPECT_EQ(sm->GetBowlSprite(), Sprites::Get("BowlBase"));  // the base bowl stands in
    EXPECT_GE(Log::CountContaining("no item 'Nowhere' in the catalogue"), 1);
}
}  // namespace
