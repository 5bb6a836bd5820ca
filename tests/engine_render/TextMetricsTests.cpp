/*
 * Checks text measuring through relations between results rather than exact pixel sizes. Measure
 * gives the width and height of a text, optionally wrapped, and BestFitSize searches for a font
 * size whose wrapped text fits a box. The tests feed the chosen size back into Measure to confirm
 * it.
 */
#include "RenderFixture.h"
#include "engine/render/TextMetrics.h"

namespace {
class Metrics : public RenderTest {};
}  // namespace

TEST_F(Metrics, WrapsWithinTheWidthAndSplitsOverlongWords) {
    Vector2 line = TextMetrics::Measure("Quicksand-Bold", 40, "Fresh waffles");
    ASSERT_GT(line.x, 100);
    ASSERT_GT(line.y, 30);
    struct Case {
        const char* text;
        float wrap;
        int minLines;
    };
    for (Case c : {Case{"Fresh waffles and hot cocoa for everyone in town", 300, 3},
                   Case{"Supercalifragilisticexpialidocious", 150, 3}, Case{"one\ntwo\nthree", 0, 3}}) {
        Vector2 m = TextMetrics::Measure("Quicksand-Bold", 40, c.text, c.wrap);
        // A wrap of 0 sets no width limit; that case breaks only at its newlines.
        if (c.wrap > 0) {
            EXPECT_LE(m.x, c.wrap) << c.text;
        }
        // The factor 0.9 leaves room for lines stacked slightly tighter than a single line's
        // height: three lines need at least 2.7 of them.
        EXPECT_GE(m.y, line.y * c.minLines * 0.9f) << c.text;
    }
    // Line spacing spreads the lines.
    EXPECT_GT(TextMetrics::Measure("Quicksand-Bold", 40, "a\nb", 0, 1.5f).y,
              TextMetrics::Measure("Quicksand-Bold", 40, "a\nb").y + 15);
}

TEST_F(Metrics, BestFitShrinksUntilTheTextFits) {
    const char* text = "A very long order for the table by the window";
    Vector2 box{400, 120};
    int size = TextMetrics::BestFitSize("Comfortaa-Bold", 80, 10, text, box, true, 1);
    EXPECT_LT(size, 80);
    EXPECT_GE(size, 10);
    Vector2 at = TextMetrics::Measure("Comfortaa-Bold", size, text, box.x);
    EXPECT_LE(at.y, box.y);
    // One size larger must overflow, which shows the search did not stop too early.
    EXPECT_GT(TextMetrics::Measure("Comfortaa-Bold", size + 1, text, box.x).y, box.y);
    // Never below the minimum, even when nothing fits.
    EXPECT_EQ(TextMetrics::BestFitSize("Comfortaa-Bold", 80, 30, text, {50, 10}, true, 1), 30);
}

TEST_F(Metrics, UnknownFontFallsBackToTheDefault) {
    Vector2 known = TextMetrics::Measure("Comfortaa-Bold", 40, "Menu");
    Vector2 unknown = TextMetrics::Measure("NoSuchFont", 40, "Menu");
    EXPECT_EQ(known, unknown);
    EXPECT_GE(Log::CountContaining("NoSuchFont"), 1);
    EXPECT_EQ(TextMetrics::Measure("../fonts/Comfortaa-Bold", 40, "Menu"), known);
}
