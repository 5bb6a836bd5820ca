#pragma once
#include <cstddef>
#include <functional>

#include "engine/audio/PcmBuffer.h"
#include "engine/audio/SoundDefinition.h"

// Renders sound definitions into 16-bit PCM. Effects come out stereo at 44100 Hz, the mixer's format,
// since they play as mixer chunks. Music comes out mono at 22050 Hz: the tracks are soft, with nothing
// worth keeping above 6 kHz, and MusicStream upsamples them as they play; a track is rendered in short
// blocks straight into its 16-bit data, so the float working set stays small. Stateless and safe to call
// from any thread. Looped definitions render to exactly their loop length, with note tails, echo and room
// wrapped round to the start so the loop has no seam; effects end when their tail has died away.
class Synth {
public:
    static constexpr int kEffectRate = 44100;
    static constexpr int kMusicRate = 22050;

    // keepGoing, when given, is asked between blocks; once it says false the render stops and returns an
    // empty buffer.
    [[nodiscard]] PcmBuffer Render(const SoundDefinition& def, const std::function<bool()>& keepGoing = {}) const;

    static int RateOf(const SoundDefinition& def);
    static int ChannelsOf(const SoundDefinition& def);
    // Frames a looped definition renders to, at its rate.
    static size_t LoopFrames(const SoundDefinition& def);
};
