/*
 * Tests the audio layer in both of its modes. In recording mode plays are only logged as numbered
 * events, so the tests read back what would have sounded; in device mode a worker thread renders
 * the sounds and the tests watch how much stays in memory. Audio is global state, so each test
 * initialises it as it needs and the fixture shuts it down afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearHistory();
    }
    // Shuts audio down even for tests that never started it, and clears the driver name so that
    // one test's choice does not reach the next.
    void TearDown() override {
        Audio::Shutdown();
        unsetenv("SDL_AUDIODRIVER");
    }
    // The assertion needs a function returning void, and its failure leaves only this helper, not
    // the calling test.
    static void InitRecording() { ASSERT_TRUE(Audio::Init(TILECAFE_SOURCE_CONTENT_DIR, AudioOutput::Recording)); }
};

// Waits for the worker thread, never for game time; the bound is generous for sanitizer builds under load.
template <typename Pred>
bool WaitFor(Pred pred) {
    // 24000 waits of 5 ms bound this at about two minutes. The condition is asked once more
    // afterwards, so a change during the last wait still counts.
    for (int i = 0; i < 24000 && !pred(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return pred();
}

}  // namespace

TEST_F(AudioTest, UnknownNamesPlayNothingAndAreLoggedOnce) {
    InitRecording();
    Audio::PlayEffect("NoSuchEffect");
    Audio::PlayEffect("NoSuchEffect");
    Audio::PlayMusic("NoSuchTrack");
    Audio::PlayMusic("NoSuchTrack");
    // An unknown name leaves no event, and unknown music does not count as playing. The second
    // call with the same name adds no second log line.
    EXPECT_TRUE(Audio::Events().empty());
    EXPECT_FALSE(Audio::IsMusicPlaying());
    EXPECT_EQ(Log::CountContaining("NoSuchEffect"), 1);
    EXPECT_EQ(Log::CountContaining("NoSuchTrack"), 1);
}

TEST_F(AudioTest, EventsAreNumberedInOrderAndFilteredBySequence) {
    InitRecording();
    Audio::PlayMusic("MenuTheme", 0.3f);
    Audio::PlayEffect("Bells", 0.5f);
    // The unknown effect uses up no number, so the effect after it gets 3 and not 4.
    Audio::PlayEffect("Nope");
    Audio::PlayEffect("BonusPicked3", 2.0f);  // volume is clamped to 0..1

    auto all = Audio::Events();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].seq, 1u);
    EXPECT_EQ(all[0].kind, AudioEventKind::Music);
    EXPECT_EQ(all[0].name, "MenuTheme");
    EXPECT_FLOAT_EQ(all[0].volume, 0.3f);
    EXPECT_EQ(all[1].seq, 2u);
    EXPECT_EQ(all[1].name, "Bells");
    EXPECT_EQ(all[2].seq, 3u);
    EXPECT_FLOAT_EQ(all[2].volume, 1.0f);

    // The argument is the last number already seen: 2 returns only event 3, and 3 returns nothing.
    auto later = Audio::Events(2);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].name, "BonusPicked3");
    EXPECT_TRUE(Audio::Events(3).empty());

    // A new run starts numbering again.
    InitRecording();
    Audio::PlayEffect("Coins");
    ASSERT_EQ(Audio::Events().size(), 1u);
    EXPECT_EQ(Audio::Events()[0].seq, 1u);
}

TEST_F(AudioTest, MusicStateFollowsPlayStopAndVolume) {
    InitRecording();
    EXPECT_EQ(Audio::CurrentMusic(), "");
    Audio::PlayMusic("CafeTheme1", 0.2f);
    EXPECT_TRUE(Audio::IsMusicPlaying());
    EXPECT_EQ(Audio::CurrentMusic(), "CafeTheme1");
    Audio::SetMusicVolume(0.7f);
    EXPECT_FLOAT_EQ(Audio::MusicVolume(), 0.7f);
    // Starting another track replaces the current one without a stop in between.
    Audio::PlayMusic("TileTheme2");
    EXPECT_EQ(Audio::CurrentMusic(), "TileTheme2");
    Audio::StopMusic();
    EXPECT_FALSE(Audio::IsMusicPlaying());
    EXPECT_EQ(Audio::CurrentMusic(), "");
}

TEST_F(AudioTest, RecordingRunsNeverSynthesise) {
    InitRecording();
    Audio::PrepareInBackground();
    for (const auto& name : Audio::EffectNames()) Audio::PlayEffect(name);
    Audio::PlayMusic("MenuTheme");
    Audio::PrepareMusic("CafeTheme2");
    // Playing and preparing both leave nothing in memory in this mode, so recording runs do not
    // pay for rendering.
    EXPECT_EQ(Audio::ResidentBytes(), 0u);
}

TEST_F(AudioTest, UseBeforeInitIsHarmless) {
    // No Init comes before these calls; they must neither crash nor leave an event.
    Audio::PlayEffect("Bells");
    Audio::PlayMusic("MenuTheme");
    EXPECT_TRUE(Audio::Events().empty());
    EXPECT_FALSE(Audio::IsMusicPlaying());
}

TEST_F(AudioTest, NoDeviceFallsBackToRecording) {
    // Set before Init, because SDL reads the driver name when its audio starts.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Init still succeeds without a device. UsesDevice is what tells the two outcomes apart, and
    // plays are recorded as usual.
    EXPECT_TRUE(Audio::Init(TILECAFE_SOURCE_CONTENT_DIR, AudioOutput::Device));
    EXPECT_FALSE(Audio::UsesDevice());
    EXPECT_GE(Log::CountContaining("recording plays only"), 1);
    Audio::PlayEffect("TileTap");
    ASSERT_EQ(Audio::Events().size(), 1u);
}

TEST_F(AudioTest, MissingContentStillRunsAndLogs) {
    // Here Init reports failure, yet later calls must still be accepted. With no content loaded,
    // "Bells" is an unknown name and leaves no event.
    EXPECT_FALSE(Audio::Init("/nonexistent/content", AudioOutput::Recording));
    Audio::PlayEffect("Bells");
    EXPECT_TRUE(Audio::Events().empty());
    EXPECT_GE(Log::CountContaining("cannot read"), 1);
}

// The SDL dummy driver mixes without a sound card, so the device path runs for real.
TEST_F(AudioTest, DeviceKeepsAtMostTheCurrentAndNextTrack) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(Audio::Init(TILECAFE_SOURCE_CONTENT_DIR, AudioOutput::Device));
    if (!Audio::UsesDevice()) GTEST_SKIP() << "SDL dummy audio driver unavailable";

    Audio::PlayEffect("TileCombo", 0.5f);  // rendered on the worker, then sounded
    ASSERT_TRUE(WaitFor([] { return Audio::ResidentBytes() > 0; }));
    // Taken while the effect is the only sound in memory, so that subtracting it at the end leaves
    // the music alone.
    const size_t effectBytes = Audio::ResidentBytes();

    Audio::PlayMusic("MenuTheme", 0.4f);
    EXPECT_TRUE(Audio::IsMusicPlaying());  // counts as playing while it renders
    EXPECT_EQ(Audio::CurrentMusic(), "MenuTheme");
    ASSERT_TRUE(WaitFor([] { return Audio::ResidentMusicTracks() == 1; }));

    // Preparing loads the next track beside the current one: two are resident, but the playing one
    // does not change.
    Audio::PrepareMusic("CafeTheme1");
    ASSERT_TRUE(WaitFor([] { return Audio::ResidentMusicTracks() == 2; }));
    Audio::PlayMusic("CafeTheme1");  // ready: starts at once, the menu track is freed
    // Checked without waiting, because the old track has to be freed within the PlayMusic call
    // itself.
    EXPECT_EQ(Audio::ResidentMusicTracks(), 1u);
    EXPECT_EQ(Audio::CurrentMusic(), "CafeTheme1");

    Audio::PlayMusic("TileTheme1");
    Audio::PlayMusic("TileTheme2");  // replaces a track still rendering
    // Both conditions are needed: the name changes at once, while the number of tracks settles
    // only when the worker is done.
    ASSERT_TRUE(WaitFor([] { return Audio::CurrentMusic() == "TileTheme2" && Audio::ResidentMusicTracks() == 1; }));
    EXPECT_TRUE(Audio::IsMusicPlaying());
    // The sizes are unsigned, so a total below the baseline would wrap to a huge number and fail
    // as well.
    EXPECT_LT(Audio::ResidentBytes() - effectBytes, 7'000'000u);  // one ~30 s track

    auto events = Audio::Events();
    // One effect and four music starts. PrepareMusic leaves no event, while TileTheme1 counts
    // although it was replaced at once.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events.back().name, "TileTheme2");
}
