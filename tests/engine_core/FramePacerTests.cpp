/*
 * Feeds a pacer a history of frames, each drawn or repeated, and checks the interval it picks for
 * the next one. Every case gets a new FramePacer, so no history leaks from one row to the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/FramePacer.h"

namespace {
struct Frame {
    bool drawn;
    double pixelIntervalMs;
};

struct PaceCase {
    const char* what;
    std::vector<Frame> frames;
    bool inputAfter;
    double intervalMs;
};

constexpr double kFrame = 1000.0 / 60, kResting = 50, kCreeping = 100;
const Frame kRepeat{false, 0};
// Drawn with a pixel interval of 0 stands for a change that is not creeping, and it forces the
// full rate.
const Frame kChange{true, 0};

// A creeping picture is paced at three quarters of its pixel interval: 80 ms gives 60 and 40 gives
// 30. The result stays between kFrame and kCreeping, so 400 ms gives 100 rather than 300.
const PaceCase kCases[] = {
    {"every frame changes", {kChange, kChange}, false, kFrame},
    {"ten repeats in a row rest", std::vector<Frame>(10, kRepeat), false, kResting},
    {"nine repeats do not", std::vector<Frame>(9, kRepeat), false, kFrame},
    {"creeping a pixel in 80 ms", std::vector<Frame>(4, Frame{true, 80}), false, 60},
    {"creeping slower than the cap", std::vector<Frame>(4, Frame{true, 400}), false, kCreeping},
    {"repeats between creeping frames keep the pace",
     {{true, 80}, {true, 80}, kRepeat, {true, 80}, kRepeat, {true, 80}},
     false,
     60},
    {"the fastest of the last four drawn frames sets it", {{true, 80}, {true, 40}, {true, 80}, {true, 80}}, false, 30},
    {"a frame of another change among creeping ones", {{true, 80}, {true, 80}, kChange, {true, 80}}, false, kFrame},
    {"an older change has gone by", {kChange, {true, 80}, {true, 80}, {true, 80}, {true, 80}}, false, 60},
    {"a pixel every frame is the full rate", std::vector<Frame>(4, Frame{true, kFrame}), false, kFrame},
    {"input after creeping", std::vector<Frame>(4, Frame{true, 80}), true, kFrame},
    {"input at rest", std::vector<Frame>(12, kRepeat), true, kFrame},
};

TEST(FramePacer, PacesTheNextFrameByWhatTheLastOnesDrew) {
    for (const PaceCase& c : kCases) {
        FramePacer pacer(kFrame, kResting, kCreeping);
        for (const Frame& f : c.frames) pacer.FrameRan(f.drawn, f.pixelIntervalMs);
        // Input comes after the whole history, so it has to override creeping and rest alike.
        if (c.inputAfter) pacer.Input();
        EXPECT_DOUBLE_EQ(pacer.IntervalMs(), c.intervalMs) << c.what;
    }
}
}  // namespace
