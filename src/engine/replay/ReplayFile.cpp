/*
 * Turns a recording into bytes and back. Start writes the magic, the header's length and the
 * header, and Bytes adds the events; Parse takes the same pieces off the front in the same order.
 * Parse and Bytes both set a fresh codec to the header's start frame and clock first, since events
 * are stored as differences from the one before.
 */
#include "engine/replay/ReplayFile.h"

#include "engine/platform/Files.h"
#include "engine/replay/ReplayCodec.h"

namespace {
constexpr uint64_t kMaxHeader = 256u << 20;

// A missing or non-integer field reads as 0, so a sparse header still parses.
int64_t Number(const nlohmann::json& header, const char* key) {
    auto it = header.find(key);
    return it != header.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}
}  // namespace

std::string ReplayFile::Start(const nlohmann::json& header) {
    // With `replace`, text that is not valid UTF-8 gets a replacement character; the default
    // handler would throw.
    std::string text = header.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string out(kMagic);
    ReplayCodec::PutVarint(out, text.size());
    out += text;
    return out;
}

int64_t ReplayFile::StartFrame() const { return Number(header, "startFrame"); }
int64_t ReplayFile::StartSeconds() const { return Number(header, "clock"); }

int64_t ReplayFile::EndFrame() const {
    int64_t end = StartFrame();
    for (const ReplayEvent& e : events) end = std::max(end, e.frame);
    return end;
}

std::string ReplayFile::EndHash() const {
    for (auto e = events.rbegin(); e != events.rend(); ++e)
        if (e->type == ReplayEventType::End) return e->text;
    return {};
}

std::optional<ReplayFile> ReplayFile::Parse(std::string_view bytes, std::string& why) {
    if (!bytes.starts_with(kMagic)) {
        why = "not a replay file";
        return std::nullopt;
    }
    bytes.remove_prefix(kMagic.size());
    uint64_t size = 0;
    // The length must fit in what is left, as remove_prefix past the end is undefined.
    if (!ReplayCodec::GetVarint(bytes, size) || size > kMaxHeader || size > bytes.size()) {
        why = "the replay's header is cut off";
        return std::nullopt;
    }
    ReplayFile file;
    file.header = nlohmann::json::parse(bytes.substr(0, size), nullptr, false);
    if (file.header.is_discarded() || !file.header.is_object()) {
        why = "the replay's header is not readable";
        return std::nullopt;
    }
    bytes.remove_prefix(size);
    ReplayCodec codec;
    codec.Reset(file.StartFrame(), file.StartSeconds());
    ReplayEvent event;
    while (!bytes.empty() && codec.Decode(bytes, event)) file.events.push_back(std::move(event));
    // A failed Decode leaves `bytes` as it was, so a remainder means a damaged tail.
    file.cutShort = !bytes.empty();
    return file;
}

std::optional<ReplayFile> ReplayFile::Read(const std::string& path, std::string& why) {
    auto bytes = Files::ReadAll(path);
    if (!bytes) {
        why = "cannot read " + path;
        return std::nullopt;
    }
    return Parse(*bytes, why);
}

std::string ReplayFile::Bytes() const {
    std::string out = Start(header);
    ReplayCodec codec;
    codec.Reset(StartFrame(), StartSeconds());
    for (const ReplayEvent& e : events) codec.Encode(e, out);
    return out;
}
