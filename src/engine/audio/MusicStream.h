#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/PcmBuffer.h"

// Plays the current music track into the device's buffer from the mixer's callback: upsamples the track
// to the device rate by linear interpolation, copies it to every device channel, loops sample-exact,
// ramps volume changes over a few milliseconds and fades track changes in and out. Play and Stop are for
// the frame thread, Mix for the audio thread; a mutex guards the handover.
class MusicStream {
public:
    static constexpr float kFadeSeconds = 0.1f;
    static constexpr float kVolumeRampSeconds = 0.01f;

    MusicStream(int deviceRate, int deviceChannels);

    // Starts pcm from its beginning, fading in. The previous track fades out from a copy of its next
    // moments taken now, so the stream lets go of it before this returns and the caller may free it.
    // pcm must stay alive until it is replaced or stopped.
    void Play(const PcmBuffer* pcm, bool loop);
    // Fades the current track out; like Play, lets go of its data before returning.
    void Stop();
    void SetVolume(float volume);
    // True while a track plays (a track played once ends by itself).
    bool Playing() const;
    bool Uses(const PcmBuffer& pcm) const;
    int DeviceRate() const { return deviceRate; }
    int DeviceChannels() const { return deviceChannels; }

    // Writes frames of interleaved signed 16-bit audio at the device rate and channel count, over out.
    void Mix(int16_t* out, size_t frames);

private:
    struct Cursor {
        const PcmBuffer* pcm = nullptr;
        uint64_t pos = 0;   // 32.32 fixed-point frame of the track
        uint64_t step = 0;  // track frames per device frame, 32.32
        bool loop = true;
        float Next();  // the sample at pos, then advances; drops pcm at the end of a track played once
    };
    // Moves what plays now into the fade-out buffer (adding to one still fading). Caller holds mutex.
    void FadeOutCurrent();

    const int deviceRate;
    const int deviceChannels;
    const size_t fadeFrames;
    const float volumeStep;
    mutable std::mutex mutex;
    Cursor current;
    float fadeIn = 1;            // gain of the current track while it fades in
    std::vector<float> fadeOut;  // the outgoing track's last moments, already faded, at the device rate
    size_t fadeOutPos = 0;
    size_t fadeOutEnd = 0;
    float volume = 1, targetVolume = 1;
};
