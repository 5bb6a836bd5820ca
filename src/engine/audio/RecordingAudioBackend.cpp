/*
 * Logs each effect and music start, and for music also keeps the name and volume that the getters
 * report.
 */
#include "engine/audio/RecordingAudioBackend.h"

void RecordingAudioBackend::PlayEffect(std::string_view name, float volume, const PcmBuffer* pcm) {
    log.Record(AudioEventKind::Effect, name, volume);
}

void RecordingAudioBackend::PlayMusic(std::string_view name, float volume, bool loop, const PcmBuffer* pcm) {
    log.Record(AudioEventKind::Music, name, volume);
    music = std::string(name);
    musicVolume = volume;
}
