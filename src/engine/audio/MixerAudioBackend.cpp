#include "engine/audio/MixerAudioBackend.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Log.h"

namespace {
constexpr int kMusicChannel = 0;
constexpr int kEffectGroup = 1;

int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

Mix_Chunk* ChunkOf(const PcmBuffer& pcm) {
    // QuickLoad wraps the buffer without copying; the mixer only reads it.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm.Samples()));
    return Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(pcm.Bytes()));
}
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no audio device (") + SDL_GetError() + "); recording plays only");
        return nullptr;
    }
    // No format changes allowed: SDL converts for devices that differ, so our 44100 Hz data keeps its pitch.
    if (Mix_OpenAudioDevice(PcmBuffer::kSampleRate, AUDIO_S16SYS, PcmBuffer::kChannels, 1024, nullptr, 0) != 0) {
        Log::Warning(std::string("Audio: cannot open the mixer (") + Mix_GetError() + "); recording plays only");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kEffectChannels + 1);
    Mix_ReserveChannels(1);
    Mix_GroupChannels(1, kEffectChannels, kEffectGroup);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    HaltMusic();
    for (auto& [pcm, chunk] : effectChunks) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::PlayEffect(std::string_view name, float volume, const PcmBuffer* pcm) {
    log.Record(AudioEventKind::Effect, name, volume);
    if (pcm) SoundEffect(*pcm, volume);
}

void MixerAudioBackend::SoundEffect(const PcmBuffer& pcm, float volume) {
    if (pcm.Empty()) return;
    Mix_Chunk*& chunk = effectChunks[&pcm];
    if (!chunk) chunk = ChunkOf(pcm);
    if (!chunk) {
        Log::ErrorOnce(std::string("Audio: cannot wrap an effect: ") + Mix_GetError());
        return;
    }
    int channel = Mix_GroupAvailable(kEffectGroup);
    if (channel < 0) channel = Mix_GroupOldest(kEffectGroup);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    Mix_Volume(channel, MixVolume(volume));
    Mix_PlayChannel(channel, chunk, 0);
}

void MixerAudioBackend::PlayMusic(std::string_view name, float volume, bool loop, const PcmBuffer* pcm) {
    log.Record(AudioEventKind::Music, name, volume);
    HaltMusic();
    musicName = std::string(name);
    musicLoop = loop;
    musicVolume = volume;
    musicPending = true;
    if (pcm) StartMusic(*pcm);
}

void MixerAudioBackend::AttachMusic(std::string_view name, const PcmBuffer& pcm) {
    if (musicPending && name == musicName) StartMusic(pcm);
}

void MixerAudioBackend::StartMusic(const PcmBuffer& pcm) {
    musicPending = false;
    if (pcm.Empty()) return;
    musicChunk = ChunkOf(pcm);
    if (!musicChunk) {
        Log::ErrorOnce("Audio: cannot wrap music '" + musicName + "': " + Mix_GetError());
        return;
    }
    musicData = &pcm;
    Mix_Volume(kMusicChannel, MixVolume(musicVolume));
    Mix_PlayChannel(kMusicChannel, musicChunk, musicLoop ? -1 : 0);
}

void MixerAudioBackend::HaltMusic() {
    // Halting takes the mixer's lock, so the callback is done with the chunk once this returns.
    Mix_HaltChannel(kMusicChannel);
    if (musicChunk) Mix_FreeChunk(musicChunk);
    musicChunk = nullptr;
    musicData = nullptr;
    musicPending = false;
}

void MixerAudioBackend::StopMusic() {
    HaltMusic();
    musicName.clear();
}

void MixerAudioBackend::SetMusicVolume(float volume) {
    musicVolume = volume;
    Mix_Volume(kMusicChannel, MixVolume(volume));
}

bool MixerAudioBackend::IsMusicPlaying() const {
    return musicPending || (musicChunk && Mix_Playing(kMusicChannel));
}

std::string MixerAudioBackend::CurrentMusic() const { return IsMusicPlaying() ? musicName : std::string(); }
