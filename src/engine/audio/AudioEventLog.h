#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/audio/AudioEvent.h"

// Numbered record of play requests (sequence numbers start at 1). Keeps the most recent events only, so a
// long session cannot grow it without bound.
class AudioEventLog {
public:
    static constexpr size_t kKept = 4096;

    uint64_t Record(AudioEventKind kind, std::string_view name, float volume);
    // Events with a sequence number above sinceSeq, oldest first.
    std::vector<AudioEvent> Since(uint64_t sinceSeq) const;

private:
    mutable std::mutex mutex;
    std::deque<AudioEvent> events;
    uint64_t lastSeq = 0;
};
