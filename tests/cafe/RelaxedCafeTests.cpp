#include "cafe/CafeScene.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "shell/AccessibilitySettings.h"

namespace {
class RelaxedCafe : public CafeScene {};

// Relaxed cafe: the mood bar takes half again as long to fall, and a client served late still tips;
// off, the day is as it always was.
TEST_F(RelaxedCafe, PatienceLastsHalfAgainAndALateServeStillTips) {
    struct Case {
        bool relaxed;
        bool tipped;
    };
    constexpr Case kCases[] = {{false, false}, {true, true}};
    double secondsTo59[2] = {0, 0};
    for (const Case& c : kCases) {
        AccessibilitySettings::SetRelaxedCafe(c.relaxed);
        Build();
        int tips = -1;
        Connection onTips = Client::NewTips.Add([&](int t) { tips = t; });
        OpenDay();
        ASSERT_TRUE(StepUntil([&] { return client->moodProcent->text == "100%"; }, 10));
        const double start = Time::time;
        ASSERT_TRUE(StepUntil([&] { return client->moodProcent->text == "59%"; }, 60)) << c.relaxed;
        secondsTo59[c.relaxed] = Time::time - start;
        int bill = 0;
        for (const auto& o : client->orders) bill += o.mealCost;
        auto orders = client->orders;
        for (const auto& o : orders) ASSERT_TRUE(client->CheckMeal(o.mealType, o.mealIngredients));
        client->CheckOrder();
        StepSeconds(2.5f);
        EXPECT_EQ(tips, c.tipped ? static_cast<int>(0.2f * static_cast<float>(bill)) : -1) << c.relaxed;
        Engine::Reset();
    }
    // Each point's wait also runs out the frame it ends in, the same in both: about 1.44 measured.
    EXPECT_NEAR(secondsTo59[1] / secondsTo59[0], AccessibilitySettings::kRelaxedPatience, 0.1)
        << secondsTo59[0] << " s to 59 %, relaxed " << secondsTo59[1] << " s";
}
}  // namespace
