/*
 * Plays effects on SDL_mixer channels and music through its own stream, which the mixer pulls from
 * a callback on the audio thread. Open sets up the device, the channel group and the music hook,
 * and the destructor undoes them in a fixed order. Plays are logged first, then sounded if samples
 * exist. Music without samples is marked pending and counts as playing until AttachMusic delivers
 * it or StopMusic cancels it.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

namespace {
constexpr int kEffectGroup = 1;

// Maps 0..1 to SDL_mixer's 0..128, so 0.5 gives 64.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

Mix_Chunk* ChunkOf(const PcmBuffer& pcm) {
    // QuickLoad wraps the buffer without copying; the mixer only reads it.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm.Samples()));
    // The chunk does not own the samples: freeing it releases only the wrapper, and the buffer
    // must outlive it.
    return Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(pcm.Bytes()));
}
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no audio device (") + SDL_GetError() + "); recording plays only");
        return nullptr;
    }
    // No format changes allowed: SDL converts for devices that differ, so the effects keep their pitch.
    if (Mix_OpenAudioDevice(Synth::kEffectRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        Log::Warning(std::string("Audio: cannot open the mixer (") + Mix_GetError() + "); recording plays only");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // MixMusic writes 16-bit samples straight into the mixer's buffer, so any other format is
    // refused.
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS) {
        Log::Warning("Audio: the mixer opened in an unexpected format; recording plays only");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kEffectChannels);
    Mix_GroupChannels(0, kEffectChannels - 1, kEffectGroup);
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend(rate, channels));
    // The mixer keeps this raw pointer, so the backend must stay at one address until its
    // destructor unhooks it.
    Mix_HookMusic(&MixerAudioBackend::MixMusic, backend.get());
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    // Unhooking takes the mixer's lock, so the callback is done with the stream once this returns.
    Mix_HookMusic(nullptr, nullptr);
    // Channels stop before their chunks are freed, and the device closes last.
    Mix_HaltChannel(-1);
    for (auto& [pcm, chunk] : effectChunks) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::MixMusic(void* self, unsigned char* out, int bytes) {
    MusicStream& stream = static_cast<MixerAudioBackend*>(self)->stream;
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(stream.DeviceChannels());
    // Converts bytes to frames: 4096 bytes of 16-bit stereo, at 4 bytes a frame, are 1024 frames.
    stream.Mix(reinterpret_cast<int16_t*>(out), static_cast<size_t>(bytes) / frameBytes);
}

void MixerAudioBackend::PlayEffect(std::string_view name, float volume, const PcmBuffer* pcm) {
    log.Record(AudioEventKind::Effect, name, volume);
    if (pcm) SoundEffect(*pcm, volume);
}

void MixerAudioBackend::SoundEffect(const PcmBuffer& pcm, float volume) {
    if (pcm.Empty()) return;
    // Keyed by the buffer's address, so each buffer is wrapped once and must not move. A failed
    // wrap leaves null here and is tried again on the next play.
    Mix_Chunk*& chunk = effectChunks[&pcm];
    if (!chunk) chunk = ChunkOf(pcm);
    if (!chunk) {
        Log::ErrorOnce(std::string("Audio: cannot wrap an effect: ") + Mix_GetError());
        return;
    }
    int channel = Mix_GroupAvailable(kEffectGroup);
    // With every channel busy, the effect that has played longest is cut off for the new one.
    if (channel < 0) channel = Mix_GroupOldest(kEffectGroup);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    Mix_Volume(channel, MixVolume(volume));
    Mix_PlayChannel(channel, chunk, 0);
}

void MixerAudioBackend::PlayMusic(std::string_view name, float volume, bool loop, const PcmBuffer* pcm) {
    log.Record(AudioEventKind::Music, name, volume);
    musicName = std::string(name);
    musicLoop = loop;
    SetMusicVolume(volume);
    musicPending = pcm == nullptr;
    if (pcm) stream.Play(pcm, loop);
    else stream.Stop();  // the old track fades out while the new one renders
}

void MixerAudioBackend::AttachMusic(std::string_view name, const PcmBuffer& pcm) {
    // Ignores a track that was only prepared, or that was replaced or stopped while it rendered.
    if (!musicPending || name != musicName) return;
    musicPending = false;
    stream.Play(&pcm, musicLoop);
}

void MixerAudioBackend::StopMusic() {
    stream.Stop();
    musicPending = false;
    musicName.clear();
}

void MixerAudioBackend::SetMusicVolume(float volume) {
    musicVolume = volume;
    stream.SetVolume(volume);
}

bool MixerAudioBackend::IsMusicPlaying() const { return musicPending || stream.Playing(); }

// A track that ended by itself leaves its name in musicName, so the name counts only while
// something plays or is pending.
std::string MixerAudioBackend::CurrentMusic() const { return IsMusicPlaying() ? musicName : std::string(); }
