#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioEventLog.h"

// No device: keeps the logical music state and records every play. Used headless, in tests and as the
// fallback when no audio device opens. A track plays until stopped or replaced, looped or not.
class RecordingAudioBackend final : public AudioBackend {
public:
    bool NeedsPcm() const override { return false; }
    void PlayEffect(std::string_view name, float volume, const PcmBuffer* pcm) override;
    void PlayMusic(std::string_view name, float volume, bool loop, const PcmBuffer* pcm) override;
    void SoundEffect(const PcmBuffer& pcm, float volume) override {}
    void AttachMusic(std::string_view name, const PcmBuffer& pcm) override {}
    void StopMusic() override { music.clear(); }
    void SetMusicVolume(float volume) override { musicVolume = volume; }
    float MusicVolume() const override { return musicVolume; }
    bool IsMusicPlaying() const override { return !music.empty(); }
    std::string CurrentMusic() const override { return music; }
    bool UsesMusicData(const PcmBuffer& pcm) const override { return false; }
    std::vector<AudioEvent> Events(uint64_t sinceSeq) const override { return log.Since(sinceSeq); }

private:
    AudioEventLog log;
    std::string music;
    float musicVolume = 1.0f;
};
