#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioEvent.h"

enum class AudioOutput {
    Recording,  // no device: plays are only recorded (headless, tests)
    Device,     // SDL_mixer on the default device; falls back to Recording when none opens
};

// The game's sound: effects by name and one music track at a time, synthesised from the definitions in
// <content>/audio. Init is cheap (reads two small JSON files, opens the device); nothing is synthesised
// until it is needed: an effect on its first play or by PrepareInBackground, a track on the worker when
// PlayMusic (or PrepareMusic) first names it. Only the current and the next track stay in memory.
// Calls are for the frame thread, except Events, which any thread may call.
class Audio {
public:
    // False when the content could not be read fully; whatever loaded still plays.
    static bool Init(const std::filesystem::path& contentDir, AudioOutput output);
    // Moves a recording-only Audio onto the device (opening one can take a tenth of a second, so the
    // game does it after its first frame). The current track carries over. False when none opens.
    static bool OpenDevice();
    static void Shutdown();
    static bool IsInitialised();
    // True when sound goes to a device (false headless, and when the device would not open).
    static bool UsesDevice();

    // Synthesises every effect on the worker; call once the first frame is on screen.
    static void PrepareInBackground();

    // Plays an effect over whatever else plays. volume 0..1. Unknown names play nothing (logged once).
    static void PlayEffect(std::string_view name, float volume = 1.0f);
    // Replaces the current track. A track heard for the first time starts once the worker has rendered
    // it; until then it already counts as the current, playing track.
    static void PlayMusic(std::string_view name, float volume = 1.0f, bool loop = true);
    // Renders a track ahead of its PlayMusic, so that one starts at once.
    static void PrepareMusic(std::string_view name);
    static void StopMusic();
    static void SetMusicVolume(float volume);
    static float MusicVolume();
    static bool IsMusicPlaying();
    static std::string CurrentMusic();

    static bool HasEffect(std::string_view name);
    static bool HasMusic(std::string_view name);
    static std::vector<std::string> EffectNames();
    // Track names of a music group: "menu", "cafe", "tileMatch".
    static std::vector<std::string> MusicGroup(std::string_view group);

    // Every play request with a sequence number above sinceSeq (numbers start at 1 for each Init).
    static std::vector<AudioEvent> Events(uint64_t sinceSeq = 0);
    // Synthesised data in memory, in bytes; for the memory budget and the benchmark.
    static size_t ResidentBytes();
    static size_t ResidentMusicTracks();
};
