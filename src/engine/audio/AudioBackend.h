#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/audio/PcmBuffer.h"

// Where plays go. Every backend records the plays it is asked for, so the automation driver sees the
// same events windowed and headless. Calls come from the Audio facade under its lock.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // False when plays need no sound data: headless runs then never synthesise anything.
    virtual bool NeedsPcm() const = 0;
    // Records the play and sounds it. pcm is null when NeedsPcm() is false, or when the effect is still
    // being rendered; SoundEffect then sounds it once it is ready. volume 0..1.
    virtual void PlayEffect(std::string_view name, float volume, const PcmBuffer* pcm) = 0;
    virtual void SoundEffect(const PcmBuffer& pcm, float volume) = 0;
    // Makes name the current track. pcm may be null while the track is still being rendered; AttachMusic
    // then delivers it. The buffer must stay alive while it is the current track.
    virtual void PlayMusic(std::string_view name, float volume, bool loop, const PcmBuffer* pcm) = 0;
    virtual void AttachMusic(std::string_view name, const PcmBuffer& pcm) = 0;
    virtual void StopMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual float MusicVolume() const = 0;
    virtual bool IsMusicPlaying() const = 0;
    // The current track's name; empty when none plays.
    virtual std::string CurrentMusic() const = 0;
    // Whether this track's sound data is in use, so it must not be freed.
    virtual bool UsesMusicData(const PcmBuffer& pcm) const = 0;
    virtual std::vector<AudioEvent> Events(uint64_t sinceSeq) const = 0;
};
