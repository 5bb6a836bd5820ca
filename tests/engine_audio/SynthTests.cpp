#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/SoundCatalog.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

namespace {

// Every name the game plays (the reward series plays "BonusPicked" + its 1-based count).
std::vector<std::string> GameEffectNames() {
    std::vector<std::string> names = {"Bells",      "Coins",       "LevelCompleteCafe", "Buy",
                                      "ItemUnlock", "TileTap",     "TileCombo",         "LevelComplete",
                                      "LevelLose",  "BonusPicked", "BonusToBackPack",   "Deny"};
    for (int i = 1; i <= 12; ++i) names.push_back("BonusPicked" + std::to_string(i));
    return names;
}

const SoundCatalog& Shipped() {
    static SoundCatalog catalog = [] {
        Log::SetQuiet(true);
        SoundCatalog c;
        EXPECT_TRUE(c.Load(TILECAFE_SOURCE_CONTENT_DIR));
        return c;
    }();
    return catalog;
}

struct Levels {
    double peak = 0, rms = 0;
};

Levels Measure(const PcmBuffer& pcm) {
    Levels l;
    double sum = 0;
    for (size_t i = 0; i < pcm.SampleCount(); ++i) {
        int16_t s = pcm[i];
        double v = s / 32768.0;
        l.peak = std::max(l.peak, std::fabs(v));
        sum += v * v;
    }
    l.rms = pcm.Empty() ? 0 : std::sqrt(sum / pcm.SampleCount());
    return l;
}

// The first (left) channel's sample at a frame.
int First(const PcmBuffer& pcm, size_t frame) { return pcm[frame * pcm.Channels()]; }

// Upward zero crossings per second of the left channel over a window after the attack.
double CrossingRate(const PcmBuffer& pcm, double from, double to) {
    size_t a = static_cast<size_t>(from * pcm.Rate()), b = static_cast<size_t>(to * pcm.Rate());
    b = std::min(b, pcm.Frames());
    int crossings = 0;
    for (size_t f = a + 1; f < b; ++f)
        if (First(pcm, f - 1) < 0 && First(pcm, f) >= 0) ++crossings;
    return crossings / (static_cast<double>(b - a) / pcm.Rate());
}

// Fundamental of the left channel over a window, by autocorrelation: the shortest lag that matches nearly
// as well as the best one, so that overtones do not fool it.
double Pitch(const PcmBuffer& pcm, double from, double to) {
    size_t a = static_cast<size_t>(from * pcm.Rate()), b = static_cast<size_t>(to * pcm.Rate());
    b = std::min(b, pcm.Frames());
    const int minLag = pcm.Rate() / 3000, maxLag = pcm.Rate() / 100;
    std::vector<double> score(maxLag + 1, 0.0);
    double best = 0;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double sum = 0, energy = 0;
        for (size_t f = a; f + lag < b; ++f) {
            double x = First(pcm, f), y = First(pcm, f + lag);
            sum += x * y;
            energy += 0.5 * (x * x + y * y);
        }
        score[lag] = energy > 0 ? sum / energy : 0;
        best = std::max(best, score[lag]);
    }
    for (int lag = minLag + 1; lag < maxLag; ++lag)
        if (score[lag] >= 0.9 * best && score[lag] >= score[lag - 1] && score[lag] >= score[lag + 1]) {
            // Parabolic fit between whole lags: at 1.4 kHz one lag is already more than a semitone.
            double curve = score[lag - 1] - 2 * score[lag] + score[lag + 1];
            double shift = curve != 0 ? 0.5 * (score[lag - 1] - score[lag + 1]) / curve : 0;
            return pcm.Rate() / (lag + shift);
        }
    return 0;
}

}  // namespace

TEST(Synth, EveryGameEffectRendersAShortAudibleUnclippedSound) {
    Synth synth;
    for (const auto& name : GameEffectNames()) {
        SCOPED_TRACE(name);
        const SoundDefinition* def = Shipped().FindEffect(name);
        ASSERT_NE(def, nullptr);
        PcmBuffer pcm = synth.Render(*def);
        Levels l = Measure(pcm);
        // Effects play as mixer chunks, so they come in the mixer's format.
        EXPECT_EQ(pcm.Rate(), 44100);
        EXPECT_EQ(pcm.Channels(), 2);
        EXPECT_GE(pcm.Seconds(), 0.05);
        EXPECT_LE(pcm.Seconds(), 4.0);
        EXPECT_GT(l.rms, 0.01);
        EXPECT_GT(l.peak, 0.3);
        EXPECT_LT(l.peak, 0.99);  // normalised below full scale, never clipped
    }
}

TEST(Synth, RewardSeriesClimbsInPitch) {
    Synth synth;
    double previous = 0;
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        PcmBuffer pcm = synth.Render(*Shipped().FindEffect("BonusPicked" + std::to_string(i)));
        double pitch = Pitch(pcm, 0.005, 0.06);
        EXPECT_GT(pitch, previous * 1.04);  // at least about a semitone each step
        previous = pitch;
    }
}

TEST(Synth, NoteSequenceFollowsTheNamedPitch) {
    SoundCatalog catalog;
    ASSERT_TRUE(catalog.LoadEffects(R"({"effects": {"A": {"parts": [{"instrument": {"wave": "sine",
        "env": {"a": 0.01, "d": 0.1, "s": 1, "r": 0.05}}, "notes": "A4:0.5 A5:0.5"}]}}})"));
    PcmBuffer pcm = Synth().Render(*catalog.FindEffect("A"));
    EXPECT_NEAR(CrossingRate(pcm, 0.05, 0.4), 440.0, 8.0);
    EXPECT_NEAR(CrossingRate(pcm, 0.55, 0.9), 880.0, 12.0);
}

TEST(Synth, MusicTracksRenderExactlyTheirLoopLength) {
    Synth synth;
    auto names = Shipped().MusicNames();
    ASSERT_EQ(names.size(), 5u);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const SoundDefinition* def = Shipped().FindMusic(name);
        PcmBuffer pcm = synth.Render(*def);
        EXPECT_EQ(pcm.Rate(), 22050);
        EXPECT_EQ(pcm.Channels(), 1);
        double seconds = def->loopBeats * 60.0 / def->tempo;
        EXPECT_EQ(pcm.Frames(), static_cast<size_t>(std::llround(seconds * pcm.Rate())));
        EXPECT_GE(pcm.Seconds(), 20.0);
        EXPECT_LE(pcm.Seconds(), 40.0);
        Levels l = Measure(pcm);
        EXPECT_GT(l.rms, 0.05);
        EXPECT_LT(l.peak, 0.99);

        // Wrapped tails make the end run straight into the start: the step across the seam is no larger
        // than the steps inside the track.
        std::vector<int> steps;
        for (size_t f = 1; f < pcm.Frames(); ++f) steps.push_back(std::abs(First(pcm, f) - First(pcm, f - 1)));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        int usual = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::abs(First(pcm, 0) - First(pcm, pcm.Frames() - 1)), usual);
    }
}

TEST(Synth, LoopedNotesPastTheEndComeBackAtTheStart) {
    // A note that starts in the last beat of a one-bar loop and rings on must be heard at the loop start.
    SoundCatalog catalog;
    ASSERT_TRUE(catalog.LoadMusic(R"({"tracks": {"T": {"tempo": 60, "bars": 1, "parts": [
        {"instrument": {"wave": "sine", "env": {"a": 0.01, "d": 0.1, "s": 1, "r": 0.05}}, "notes": "R:3.5 A4:1"}]}}})"));
    PcmBuffer pcm = Synth().Render(*catalog.FindMusic("T"));
    ASSERT_EQ(pcm.Frames(), 4u * static_cast<size_t>(pcm.Rate()));
    EXPECT_NEAR(CrossingRate(pcm, 0.0, 0.4), 440.0, 10.0);
    EXPECT_EQ(CrossingRate(pcm, 1.0, 3.0), 0.0);
}
