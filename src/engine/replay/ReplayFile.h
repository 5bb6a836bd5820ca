#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/replay/ReplayEvent.h"

// A replay file: "TCREPLAY 1\n", a varint length and the header (JSON: build, seed, clock, frame
// rate, settings and the saved state it starts from), then the events (ReplayCodec). A file cut off
// by a crash reads up to its last whole event.
class ReplayFile {
public:
    static constexpr std::string_view kMagic = "TCREPLAY 1\n";

    nlohmann::json header = nlohmann::json::object();
    std::vector<ReplayEvent> events;
    bool cutShort = false;  // bytes after the last whole event (a write the crash interrupted)

    // The bytes a file starts with.
    static std::string Start(const nlohmann::json& header);
    // The frame the events start after, and the clock reading they start from.
    int64_t StartFrame() const;
    int64_t StartSeconds() const;
    // The last frame the recording reached.
    int64_t EndFrame() const;
    // The state hash the recording ended with, or "" (a recording that did not end: a crash).
    std::string EndHash() const;

    [[nodiscard]] static std::optional<ReplayFile> Parse(std::string_view bytes, std::string& why);
    [[nodiscard]] static std::optional<ReplayFile> Read(const std::string& path, std::string& why);
    // The whole file again (tools and tests that edit a replay).
    std::string Bytes() const;
};
