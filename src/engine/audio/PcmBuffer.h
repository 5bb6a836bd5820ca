#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Interleaved 16-bit PCM at a given rate and channel count: effects are stereo at the mixer's rate, music
// is mono at half of it (see Synth). Owns a malloc block so the synth can convert its float mix in place
// and shrink it, never holding two copies of a sound.
class PcmBuffer {
public:
    PcmBuffer() = default;
    // Takes a block from malloc/calloc/realloc holding sampleCount samples.
    static PcmBuffer Adopt(void* block, size_t sampleCount, int rate, int channels) {
        PcmBuffer b;
        b.block.reset(static_cast<int16_t*>(block));
        b.count = block ? sampleCount : 0;
        b.rate = rate;
        b.channels = channels;
        return b;
    }

    const int16_t* Samples() const { return block.get(); }
    size_t SampleCount() const { return count; }
    int16_t operator[](size_t i) const { return block[i]; }
    bool Empty() const { return count == 0; }
    int Rate() const { return rate; }
    int Channels() const { return channels; }
    size_t Frames() const { return count / channels; }
    double Seconds() const { return static_cast<double>(Frames()) / rate; }
    size_t Bytes() const { return count * sizeof(int16_t); }

private:
    struct Free {
        void operator()(int16_t* p) const { std::free(p); }
    };
    std::unique_ptr<int16_t[], Free> block;
    size_t count = 0;
    int rate = 44100;
    int channels = 2;
};
