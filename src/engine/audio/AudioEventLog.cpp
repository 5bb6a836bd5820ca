/*
 * Appends play requests to a bounded queue and copies out those newer than a given number, both
 * under one lock.
 */
#include "engine/audio/AudioEventLog.h"

#include <string>

uint64_t AudioEventLog::Record(AudioEventKind kind, std::string_view name, float volume) {
    std::lock_guard lock(mutex);
    events.push_back({++lastSeq, kind, std::string(name), volume});
    // Numbering continues past drops: after 4097 records the oldest kept is 2.
    if (events.size() > kKept) events.pop_front();
    return lastSeq;
}

std::vector<AudioEvent> AudioEventLog::Since(uint64_t sinceSeq) const {
    std::lock_guard lock(mutex);
    std::vector<AudioEvent> out;
    for (const auto& e : events)
        if (e.seq > sinceSeq) out.push_back(e);
    return out;
}
