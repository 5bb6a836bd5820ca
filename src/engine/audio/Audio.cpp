/*
 * Routes each sound request through the catalog, which knows the names, the bank, which renders
 * and holds the samples, and the backend, which records and sounds the play. All three live in one
 * state object behind audioMutex, and a null state means not initialised. When samples are
 * missing, the play is recorded at once and the bank's worker delivers the sound later through a
 * callback. Each callback carries the generation of the state that asked for it, so results that
 * arrive after a Shutdown or a new Init are dropped.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundCatalog.h"
#include "engine/core/Log.h"

namespace {

// Left to itself, destruction runs in reverse order and would free the bank before the backend,
// which is why Shutdown resets the two by hand.
struct AudioState {
    SoundCatalog catalog;
    std::unique_ptr<AudioBackend> backend;
    std::unique_ptr<SoundBank> bank;
    std::string nextMusic;  // rendered ahead by PrepareMusic
    // Identifies the Init that made this state. After a second Init the state holds 2, and a
    // callback carrying 1 no longer matches.
    uint64_t generation = 0;
};

// Guards everything below and the state behind it. It is not recursive, so a method holding it
// must not call another public Audio method.
std::mutex audioMutex;
std::unique_ptr<AudioState> audio;
// Shutdown does not reset this, so a number is not reused by a later state.
uint64_t generations = 0;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

void NotInitialised() { Log::WarningOnce("Audio: used before Audio::Init; nothing plays"); }

// Keeps the playing track and the one prepared next; frees the rest. Caller holds audioMutex.
void TrimMusic(AudioState& s) {
    // Names alone do not decide what can go: a replaced or stopped track may still be fading out,
    // and the predicate asks the backend whether it is reading that buffer.
    s.bank->KeepOnlyMusic(s.backend->CurrentMusic(), s.nextMusic,
                          [&s](const PcmBuffer& pcm) { return s.backend->UsesMusicData(pcm); });
}

// Runs on the bank's worker once a track is rendered.
void OnMusicReady(uint64_t generation, const std::string& name) {
    std::lock_guard lock(audioMutex);
    // The state may have been shut down or replaced while the track rendered.
    if (!audio || audio->generation != generation) return;
    if (const PcmBuffer* pcm = audio->bank->Music(name)) audio->backend->AttachMusic(name, *pcm);
    // If another track was requested meanwhile, the one just rendered may be neither current nor
    // next, and is let go here.
    TrimMusic(*audio);
}

}  // namespace

// The new state is built without the lock and published in one move at the end. The result reports
// only whether the content loaded; a device that fails to open does not make it false.
bool Audio::Init(const std::filesystem::path& contentDir, AudioOutput output) {
    Shutdown();
    auto state = std::make_unique<AudioState>();
    bool ok = state->catalog.Load(contentDir);
    if (output == AudioOutput::Device) state->backend = MixerAudioBackend::Open();
    // Covers both a Recording request and a device that did not open, so a published state has a
    // backend.
    if (!state->backend) state->backend = std::make_unique<RecordingAudioBackend>();
    state->bank = std::make_unique<SoundBank>(state->catalog);
    std::lock_guard lock(audioMutex);
    state->generation = ++generations;
    audio = std::move(state);
    return ok;
}

// Opens the device before taking the lock, so other callers are not held up while the hardware
// responds.
bool Audio::OpenDevice() {
    std::unique_ptr<AudioBackend> device = MixerAudioBackend::Open();
    if (!device) return false;
    std::string music;
    float volume = 1;
    bool playing = false;
    {
        std::lock_guard lock(audioMutex);
        if (!audio) return false;
        if (audio->backend->NeedsPcm()) return true;
        // Read before the swap, because the old backend takes its track and volume with it.
        music = audio->backend->CurrentMusic();
        volume = audio->backend->MusicVolume();
        playing = audio->backend->IsMusicPlaying();
        audio->backend = std::move(device);
    }
    // PlayMusic takes audioMutex itself, so it can only be called after the block above has
    // released it. Going through it also requests the samples, which the recording backend never
    // needed.
    if (playing && !music.empty()) PlayMusic(music, volume, true);
    return true;
}

void Audio::Shutdown() {
    std::unique_ptr<AudioState> old;
    {
        std::lock_guard lock(audioMutex);
        // From here other calls find no state, while the old one is torn down outside the lock.
        old = std::move(audio);
    }
    if (!old) return;
    // The device goes first: its mixer thread reads the bank's sound data until the device is closed, so
    // freeing the bank before would leave it playing freed memory. The worker may be waiting for
    // audioMutex in OnMusicReady; it is free now and the worker finds no state, so joining cannot deadlock.
    old->backend.reset();
    old->bank.reset();
}

bool Audio::IsInitialised() {
    std::lock_guard lock(audioMutex);
    return audio != nullptr;
}

bool Audio::UsesDevice() {
    std::lock_guard lock(audioMutex);
    return audio && audio->backend->NeedsPcm();
}

void Audio::PrepareInBackground() {
    std::lock_guard lock(audioMutex);
    if (!audio) return NotInitialised();
    if (audio->backend->NeedsPcm()) audio->bank->PrepareEffects();
}

void Audio::PlayEffect(std::string_view name, float volume) {
    std::lock_guard lock(audioMutex);
    if (!audio) return NotInitialised();
    // Unknown names stop here, before the backend, so they never appear among the events.
    if (!audio->catalog.FindEffect(name)) {
        Log::WarningOnce("Audio: no effect named '" + std::string(name) + "'");
        return;
    }
    volume = Clamp01(volume);
    if (!audio->backend->NeedsPcm()) {
        audio->backend->PlayEffect(name, volume, nullptr);
        return;
    }
    // Recorded now; an effect heard for the first time sounds a few milliseconds late rather than
    // rendering on the frame thread.
    const PcmBuffer* pcm = audio->bank->CachedEffect(name);
    // Records the play even when pcm is null. The callback below uses SoundEffect, which does not
    // record, so a late effect still gives a single event.
    audio->backend->PlayEffect(name, volume, pcm);
    if (!pcm) {
        uint64_t generation = audio->generation;
        // Runs after this call has returned, so it takes the lock itself and holds copies of the
        // clamped volume and the generation.
        audio->bank->RequestEffect(std::string(name), [generation, volume](const PcmBuffer& ready) {
            std::lock_guard lock(audioMutex);
            if (audio && audio->generation == generation) audio->backend->SoundEffect(ready, volume);
        });
    }
}

void Audio::PlayMusic(std::string_view name, float volume, bool loop) {
    std::lock_guard lock(audioMutex);
    if (!audio) return NotInitialised();
    if (!audio->catalog.FindMusic(name)) {
        Log::WarningOnce("Audio: no music named '" + std::string(name) + "'");
        return;
    }
    AudioState& s = *audio;
    if (!s.backend->NeedsPcm()) {
        s.backend->PlayMusic(name, Clamp01(volume), loop, nullptr);
        return;
    }
    // The prepared track becomes the current one, which frees the slot. Preparing B and then
    // playing A leaves B in the slot.
    if (s.nextMusic == name) s.nextMusic.clear();
    const PcmBuffer* pcm = s.bank->Music(name);
    s.backend->PlayMusic(name, Clamp01(volume), loop, pcm);
    // Must follow the backend's PlayMusic: trimming keeps whatever the backend calls current,
    // which before that call is still the old track.
    TrimMusic(s);  // the previous track goes now, even while this one still renders
    if (!pcm) {
        uint64_t generation = s.generation;
        s.bank->RequestMusic(std::string(name), [generation](const std::string& n) { OnMusicReady(generation, n); });
    }
}

// Unknown names are ignored without a log entry, and a recording backend has nothing to prepare.
void Audio::PrepareMusic(std::string_view name) {
    std::lock_guard lock(audioMutex);
    if (!audio) return NotInitialised();
    AudioState& s = *audio;
    if (!s.backend->NeedsPcm() || !s.catalog.FindMusic(name)) return;
    // There is one slot: preparing A and then B leaves B as the only track kept ahead.
    s.nextMusic = std::string(name);
    TrimMusic(s);
    if (s.bank->Music(name)) return;
    uint64_t generation = s.generation;
    // If PlayMusic names this track before it is ready, OnMusicReady attaches it on arrival;
    // otherwise it waits in the bank under nextMusic.
    s.bank->RequestMusic(std::string(name), [generation](const std::string& n) { OnMusicReady(generation, n); });
}

void Audio::StopMusic() {
    std::lock_guard lock(audioMutex);
    // Nothing is trimmed here, since the backend may still be fading the track out; a later play,
    // prepare or finished render does that.
    if (audio) audio->backend->StopMusic();
}

void Audio::SetMusicVolume(float volume) {
    std::lock_guard lock(audioMutex);
    if (audio) audio->backend->SetMusicVolume(Clamp01(volume));
}

float Audio::MusicVolume() {
    std::lock_guard lock(audioMutex);
    return audio ? audio->backend->MusicVolume() : 0.0f;
}

bool Audio::IsMusicPlaying() {
    std::lock_guard lock(audioMutex);
    return audio && audio->backend->IsMusicPlaying();
}

std::string Audio::CurrentMusic() {
    std::lock_guard lock(audioMutex);
    return audio ? audio->backend->CurrentMusic() : std::string();
}

bool Audio::HasEffect(std::string_view name) {
    std::lock_guard lock(audioMutex);
    return audio && audio->catalog.FindEffect(name);
}

bool Audio::HasMusic(std::string_view name) {
    std::lock_guard lock(audioMutex);
    return audio && audio->catalog.FindMusic(name);
}

std::vector<std::string> Audio::EffectNames() {
    std::lock_guard lock(audioMutex);
    // Returns a copy, so the caller holds nothing that depends on the lock or on the state staying
    // alive.
    return audio ? audio->catalog.EffectNames() : std::vector<std::string>{};
}

std::vector<std::string> Audio::MusicGroup(std::string_view group) {
    std::lock_guard lock(audioMutex);
    return audio ? audio->catalog.MusicGroup(group) : std::vector<std::string>{};
}

std::vector<AudioEvent> Audio::Events(uint64_t sinceSeq) {
    std::lock_guard lock(audioMutex);
    return audio ? audio->backend->Events(sinceSeq) : std::vector<AudioEvent>{};
}

size_t Audio::ResidentBytes() {
    std::lock_guard lock(audioMutex);
    return audio ? audio->bank->ResidentBytes() : 0;
}

size_t Audio::ResidentMusicTracks() {
    std::lock_guard lock(audioMutex);
    return audio ? audio->bank->ResidentMusicTracks() : 0;
}
