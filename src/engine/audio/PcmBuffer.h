#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Interleaved 16-bit stereo at the synth's rate; the format the mixer is opened with. Owns a malloc block
// so the synth can convert its float mix in place and shrink it, never holding two copies of a track.
class PcmBuffer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    PcmBuffer() = default;
    // Takes a block from malloc/calloc/realloc holding sampleCount samples.
    static PcmBuffer Adopt(void* block, size_t sampleCount) {
        PcmBuffer b;
        b.block.reset(static_cast<int16_t*>(block));
        b.count = block ? sampleCount : 0;
        return b;
    }

    const int16_t* Samples() const { return block.get(); }
    size_t SampleCount() const { return count; }
    int16_t operator[](size_t i) const { return block[i]; }
    bool Empty() const { return count == 0; }
    size_t Frames() const { return count / kChannels; }
    double Seconds() const { return static_cast<double>(Frames()) / kSampleRate; }
    size_t Bytes() const { return count * sizeof(int16_t); }

private:
    struct Free {
        void operator()(int16_t* p) const { std::free(p); }
    };
    std::unique_ptr<int16_t[], Free> block;
    size_t count = 0;
};
