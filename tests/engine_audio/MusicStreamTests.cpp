#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/MusicStream.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kAmp = 16000;

// A mono 22050 Hz loop holding a whole number of cycles, so played round and round it is one unbroken sine.
PcmBuffer SineLoop(double hz, size_t frames, double phase = 0) {
    auto* data = static_cast<int16_t*>(std::malloc(frames * sizeof(int16_t)));
    for (size_t f = 0; f < frames; ++f)
        data[f] = static_cast<int16_t>(std::lround(kAmp * std::sin(kTwoPi * hz * f / 22050.0 + phase)));
    return PcmBuffer::Adopt(data, frames, 22050, 1);
}

std::vector<int16_t> Pull(MusicStream& stream, size_t frames) {
    std::vector<int16_t> out(frames * stream.DeviceChannels());
    // In uneven pieces, as a device asks for them.
    for (size_t done = 0; done < frames;) {
        size_t n = std::min<size_t>(frames - done, 300 + done % 733);
        stream.Mix(out.data() + done * stream.DeviceChannels(), n);
        done += n;
    }
    return out;
}

}  // namespace

TEST(MusicStream, LoopsSeamlesslyAtTheDeviceRate) {
    // 441 Hz over a 0.5 s loop: 220.5 cycles would break at the seam, so 220 Hz * 0.5 s = 110 cycles.
    const double hz = 220;
    PcmBuffer loop = SineLoop(hz, 11025);
    MusicStream stream(44100, 2);
    stream.Play(&loop, true);
    const size_t frames = 44100 * 2;  // four passes over the loop
    std::vector<int16_t> out = Pull(stream, frames);
    const size_t settled = static_cast<size_t>(MusicStream::kFadeSeconds * 44100) + 1;
    double worst = 0;
    for (size_t f = settled; f < frames; ++f) {
        // Same on both channels, at the track's pitch, and in phase across every loop point: a repeated or
        // skipped source frame at the seam would be off by a fortieth of a cycle.
        ASSERT_EQ(out[2 * f], out[2 * f + 1]);
        double expected = kAmp * std::sin(kTwoPi * hz * f / 44100.0);
        worst = std::max(worst, std::fabs(out[2 * f] - expected));
    }
    EXPECT_LT(worst, 0.01 * kAmp);
}

TEST(MusicStream, ChangesStartStopAndVolumeWithoutClicks) {
    // The largest step between frames of a full-volume 220 Hz sine at 44100 Hz is about 500.
    PcmBuffer a = SineLoop(220, 11025), b = SineLoop(220, 11025, kTwoPi / 2);  // b in antiphase to a
    const int usualStep = static_cast<int>(kAmp * kTwoPi * 220 / 44100) + 20;
    struct Change {
        const char* what;
        bool letsGoOfA;
        void (*apply)(MusicStream&, const PcmBuffer&, const PcmBuffer&);
    };
    const Change changes[] = {
        {"switch track", true, [](MusicStream& s, const PcmBuffer&, const PcmBuffer& to) { s.Play(&to, true); }},
        {"stop", true, [](MusicStream& s, const PcmBuffer&, const PcmBuffer&) { s.Stop(); }},
        {"volume down", false, [](MusicStream& s, const PcmBuffer&, const PcmBuffer&) { s.SetVolume(0.1f); }},
        {"restart", false, [](MusicStream& s, const PcmBuffer& from, const PcmBuffer&) { s.Play(&from, true); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        MusicStream stream(44100, 2);
        stream.Play(&a, true);
        std::vector<int16_t> out = Pull(stream, 10000);
        c.apply(stream, a, b);
        EXPECT_EQ(stream.Uses(a), !c.letsGoOfA);  // replaced data is let go at once
        std::vector<int16_t> after = Pull(stream, 20000);
        out.insert(out.end(), after.begin(), after.end());
        int worst = 0;
        for (size_t f = 1; f < out.size() / 2; ++f) worst = std::max(worst, std::abs(out[2 * f] - out[2 * (f - 1)]));
        EXPECT_LE(worst, usualStep);
    }
}

TEST(MusicStream, TrackPlayedOnceEndsAndFollowsOtherDeviceFormats) {
    PcmBuffer loop = SineLoop(220, 2205);  // 0.1 s
    MusicStream stream(48000, 1);
    stream.Play(&loop, false);
    EXPECT_TRUE(stream.Playing());
    std::vector<int16_t> out = Pull(stream, 4800 + 10);
    EXPECT_FALSE(stream.Playing());
    EXPECT_FALSE(stream.Uses(loop));
    // Resampled to 48000 Hz: 0.1 s of source is 4800 device frames, silence after.
    EXPECT_NE(out[4700], 0);
    EXPECT_EQ(out[4805], 0);
}
