#pragma once
#include <map>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioEventLog.h"
#include "engine/audio/MusicStream.h"

struct Mix_Chunk;

// SDL_mixer output: music streams through the mixer's music hook from the track's own lean data (see
// MusicStream); the channels play overlapping effects, the oldest giving way when all are busy.
class MixerAudioBackend final : public AudioBackend {
public:
    static constexpr int kEffectChannels = 16;

    // Opens the default audio device at 44100 Hz stereo 16-bit, the effects' format (SDL converts for
    // devices that differ); nullptr (logged) when none opens.
    static std::unique_ptr<MixerAudioBackend> Open();
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    bool NeedsPcm() const override { return true; }
    void PlayEffect(std::string_view name, float volume, const PcmBuffer* pcm) override;
    void PlayMusic(std::string_view name, float volume, bool loop, const PcmBuffer* pcm) override;
    void SoundEffect(const PcmBuffer& pcm, float volume) override;
    void AttachMusic(std::string_view name, const PcmBuffer& pcm) override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override;
    float MusicVolume() const override { return musicVolume; }
    bool IsMusicPlaying() const override;
    std::string CurrentMusic() const override;
    bool UsesMusicData(const PcmBuffer& pcm) const override { return stream.Uses(pcm); }
    std::vector<AudioEvent> Events(uint64_t sinceSeq) const override { return log.Since(sinceSeq); }

private:
    MixerAudioBackend(int rate, int channels) : stream(rate, channels) {}
    static void MixMusic(void* self, unsigned char* out, int bytes);

    AudioEventLog log;
    // Effect sound data lives for the run in the sound bank; one chunk header per effect.
    std::map<const PcmBuffer*, Mix_Chunk*> effectChunks;
    MusicStream stream;
    std::string musicName;
    bool musicPending = false;
    bool musicLoop = true;
    float musicVolume = 1.0f;
};
