/*
 * Checks how a screen point becomes percentages when the pixels per percent are rounded down to a
 * whole number.
 */
#include <gtest/gtest.h>

#include "cafe/HexPlacer.h"

namespace {

TEST(HexPlacerRules, ScreenPercentDividesByWholePixelsPerPercent) {
    struct Case {
        Vector3 point;
        int width, height;
        Vector3 percent;
    };
    const Case cases[] = {
        {{540, 0, 0}, 1080, 1920, {54, 100, 0}},
        {{1080, 0, 0}, 1080, 1920, {108, 100, 0}},  // whole pixels per percent: 1080 / 100 is 10
        {{150, 950, 0}, 150, 1920, {150, 50, 0}},   // 150 / 100 is 1, 1920 / 100 is 19
        {{40, 30, 0}, 80, 60, {40, 70, 0}},         // below 100 pixels: at least one, never 0
    };
    // The y percentage counts from the other edge: 950 / 19 = 50 gives 100 - 50 = 50, and 30 / 1
    // gives 70.
    for (const auto& c : cases) {
        const Vector3 p = HexPlacer::ScreenPercent(c.point, c.width, c.height);
        EXPECT_FLOAT_EQ(p.x, c.percent.x) << c.width;
        EXPECT_FLOAT_EQ(p.y, c.percent.y) << c.height;
    }
}

}  // namespace
