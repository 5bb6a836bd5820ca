#pragma once
#include <cstdint>
#include <string>

enum class AudioEventKind { Effect, Music };

// One play request as the automation driver reports it.
struct AudioEvent {
    uint64_t seq = 0;
    AudioEventKind kind = AudioEventKind::Effect;
    std::string name;
    float volume = 1.0f;
};

inline const char* AudioEventKindName(AudioEventKind kind) {
    return kind == AudioEventKind::Effect ? "effect" : "music";
}
