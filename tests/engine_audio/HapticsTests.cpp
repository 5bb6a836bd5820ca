/*
 * Checks haptic playback through the events it records, and checks the preset table on its own.
 * The fixture starts the module in recording mode with a cleared log before each test and shuts it
 * down afterwards, so sequence numbers begin at 1 and message counts belong to one test.
 */
#include <gtest/gtest.h>

#include "engine/audio/HapticPattern.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Log.h"

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearHistory();
        Haptics::Init(HapticsOutput::Recording);
    }
    void TearDown() override { Haptics::Shutdown(); }
};

TEST_F(HapticsTest, EveryPresetIsRecordedAndOthersIgnored) {
    // Presets 0 to 8 exist. The -1 and both 9s leave no event and use up no sequence number, so
    // preset i gets seq i + 1; the second 9 adds no second log message.
    for (int preset : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9}) Haptics::Play(preset);
    auto events = Haptics::Events();
    ASSERT_EQ(events.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(events[i].seq, static_cast<uint64_t>(i + 1));
        EXPECT_EQ(events[i].preset, i);
    }
    EXPECT_EQ(Log::CountContaining("no preset 9"), 1);
    EXPECT_EQ(Log::CountContaining("no preset -1"), 1);
}

TEST_F(HapticsTest, SinceReturnsOnlyLaterPlays) {
    Haptics::Play(0);
    Haptics::Play(3);
    Haptics::Play(7);
    // The argument is the last sequence number already seen: 1 skips the first play and returns
    // seq 2 and 3.
    auto later = Haptics::Events(1);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0].preset, 3);
    EXPECT_EQ(later[1].seq, 3u);
    EXPECT_TRUE(Haptics::Events(3).empty());
}

TEST_F(HapticsTest, PresetPatternsAreWithinMotorRange) {
    for (int preset = 0; preset <= 8; ++preset) {
        SCOPED_TRACE(preset);
        const HapticPattern* p = FindHapticPreset(preset);
        ASSERT_NE(p, nullptr);
        ASSERT_FALSE(p->steps.empty());
        for (const auto& s : p->steps) {
            EXPECT_GT(s.durationMs, 0);
            EXPECT_GE(s.low, 0.0f);
            EXPECT_LE(s.high, 1.0f);
            EXPECT_LE(s.low, 1.0f);
            EXPECT_GE(s.high, 0.0f);
        }
        EXPECT_GT(p->steps.front().low + p->steps.front().high, 0.0f);  // starts with a pulse, not a pause
    }
}

TEST_F(HapticsTest, ControllerOutputWithoutAControllerStillRecords) {
    Haptics::Init(HapticsOutput::Controller);
    Haptics::Play(1);
    ASSERT_EQ(Haptics::Events().size(), 1u);
}
