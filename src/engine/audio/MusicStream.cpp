/*
 * Mixes the current track down to one signal, applies fade and volume, and writes the same sample
 * to each device channel. Play and Stop render the outgoing track's tail into fadeOut at once,
 * under the mutex, so Mix reads that copy and never the replaced track's data. Mix adds the tail
 * to the incoming track, which makes a change of track a crossfade.
 */
#include "engine/audio/MusicStream.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kOne = 4294967296.0;  // 1.0 in 32.32 fixed point

float SampleAt(const PcmBuffer& pcm, size_t frame) {
    const int channels = pcm.Channels();
    if (channels == 1) return pcm[frame];
    float sum = 0;
    for (int c = 0; c < channels; ++c) sum += pcm[frame * channels + c];
    return sum / channels;
}
}  // namespace

// fadeFrames and volumeStep are computed from the clamped member deviceRate, so that member must
// stay declared before them. At 44100 Hz a fade takes 4410 frames and a full volume change about
// 441.
MusicStream::MusicStream(int deviceRate, int deviceChannels)
    : deviceRate(std::max(deviceRate, 1)), deviceChannels(std::max(deviceChannels, 1)),
      fadeFrames(std::max<size_t>(1, static_cast<size_t>(kFadeSeconds * this->deviceRate))),
      volumeStep(1.0f / std::max(1.0f, kVolumeRampSeconds * this->deviceRate)), fadeOut(fadeFrames, 0.0f) {}

float MusicStream::Cursor::Next() {
    const size_t frames = pcm->Frames();
    const size_t i = static_cast<size_t>(pos >> 32);
    const float frac = static_cast<float>(pos & 0xffffffffu) / static_cast<float>(kOne);
    const float a = SampleAt(*pcm, i);
    // The last frame of a looping track blends into frame 0, so the seam has no jump; a track
    // played once blends its last frame with itself.
    const size_t j = i + 1 < frames ? i + 1 : (loop ? 0 : i);
    const float v = a + (SampleAt(*pcm, j) - a) * frac;
    pos += step;
    const uint64_t end = static_cast<uint64_t>(frames) << 32;
    if (pos >= end) {
        // Subtracting the length instead of resetting to 0 keeps the fraction: in a 100-frame loop
        // with a step of 0.75, 99.75 moves on to 100.5 and becomes 0.5.
        if (loop) pos -= end;
        else pcm = nullptr;
    }
    return v;
}

void MusicStream::FadeOutCurrent() {
    // What is left of an earlier fade moves to the front, and the current track's fade adds onto it.
    const size_t left = fadeOutEnd - fadeOutPos;
    std::copy(fadeOut.begin() + static_cast<std::ptrdiff_t>(fadeOutPos),
              fadeOut.begin() + static_cast<std::ptrdiff_t>(fadeOutEnd), fadeOut.begin());
    std::fill(fadeOut.begin() + static_cast<std::ptrdiff_t>(left), fadeOut.end(), 0.0f);
    fadeOutPos = 0;
    fadeOutEnd = left;
    if (current.pcm && !current.pcm->Empty()) {
        // Starts at the gain reached so far, so a track replaced halfway through its fade-in goes
        // down from 0.5 rather than leaping to full level.
        float gain = fadeIn;
        const float stepDown = gain / static_cast<float>(fadeFrames);
        for (size_t f = 0; f < fadeFrames && current.pcm; ++f) {
            fadeOut[f] += current.Next() * gain;
            gain = std::max(0.0f, gain - stepDown);
            // A track played once may end within the fade, while an older tail may reach further;
            // the end is the longer of the two.
            fadeOutEnd = std::max(fadeOutEnd, f + 1);
        }
    }
    current.pcm = nullptr;
}

void MusicStream::Play(const PcmBuffer* pcm, bool loop) {
    std::lock_guard lock(mutex);
    FadeOutCurrent();
    if (!pcm || pcm->Empty()) return;
    current.pcm = pcm;
    current.pos = 0;
    // A 22050 Hz track on a 44100 Hz device gets a step of 0.5, so every second output frame is
    // interpolated between two track frames.
    current.step = static_cast<uint64_t>(std::llround(static_cast<double>(pcm->Rate()) / deviceRate * kOne));
    current.loop = loop;
    fadeIn = 0;
}

void MusicStream::Stop() {
    std::lock_guard lock(mutex);
    FadeOutCurrent();
}

void MusicStream::SetVolume(float v) {
    std::lock_guard lock(mutex);
    targetVolume = std::clamp(v, 0.0f, 1.0f);
}

bool MusicStream::Playing() const {
    std::lock_guard lock(mutex);
    return current.pcm != nullptr;
}

bool MusicStream::Uses(const PcmBuffer& pcm) const {
    std::lock_guard lock(mutex);
    return current.pcm == &pcm;
}

void MusicStream::Mix(int16_t* out, size_t frames) {
    std::lock_guard lock(mutex);
    const float fadeStep = 1.0f / static_cast<float>(fadeFrames);
    for (size_t f = 0; f < frames; ++f) {
        float v = 0;
        if (current.pcm) {
            v = current.Next() * fadeIn;
            fadeIn = std::min(1.0f, fadeIn + fadeStep);
        }
        if (fadeOutPos < fadeOutEnd) v += fadeOut[fadeOutPos++];
        // Moves by at most volumeStep per frame to avoid a click; min and max make it land exactly
        // on the target, which ends the ramp.
        if (volume != targetVolume)
            volume = volume < targetVolume ? std::min(targetVolume, volume + volumeStep)
                                           : std::max(targetVolume, volume - volumeStep);
        // The current track plus overlapping tails can exceed the 16-bit range, so the sum is
        // clamped before the cast.
        const auto s = static_cast<int16_t>(std::lround(std::clamp(v * volume, -32768.0f, 32767.0f)));
        for (int c = 0; c < deviceChannels; ++c) *out++ = s;
    }
}
