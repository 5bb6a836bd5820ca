#pragma once
#include <cstddef>

#include "engine/audio/PcmBuffer.h"
#include "engine/audio/SoundDefinition.h"

// Renders sound definitions into 16-bit stereo PCM at 44100 Hz. Stateless and safe to call from any
// thread. Looped definitions render to exactly their loop length, with note tails, echo and room wrapped
// round to the start so the loop has no seam; effects end when their tail has died away.
class Synth {
public:
    [[nodiscard]] PcmBuffer Render(const SoundDefinition& def) const;

    // Frames a looped definition renders to.
    static size_t LoopFrames(const SoundDefinition& def);
};
