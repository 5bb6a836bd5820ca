/*
 * Packs replay events into a compact byte string and reads them back. Encode and Decode each store
 * an event as a head word with frame step and type, followed by the fields of that type. Frames,
 * clock seconds and pointer positions are written as differences from the previous ones, held in
 * frame_, seconds_, lastX_ and lastY_. A reader must therefore be Reset to the writer's starting
 * values and decode the events in the order they were encoded.
 */
#include "engine/replay/ReplayCodec.h"

#include <cmath>
#include <cstring>

namespace {
constexpr uint64_t kMaxText = 64u << 20;

// Maps small numbers of either sign to small unsigned ones, which keeps their varints short: 0,
// -1, 1, -2 become 0, 1, 2, 3.
uint64_t ZigZag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t UnZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

void PutText(std::string& out, std::string_view text) {
    ReplayCodec::PutVarint(out, text.size());
    out.append(text);
}

bool GetText(std::string_view& in, std::string& text) {
    uint64_t size = 0;
    // The length is checked against what is left because substr would quietly return a shorter
    // text. On failure `in` may already be past the length, so Decode passes a copy.
    if (!ReplayCodec::GetVarint(in, size) || size > kMaxText || size > in.size()) return false;
    text.assign(in.substr(0, size));
    in.remove_prefix(size);
    return true;
}

void PutBits(std::string& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    // Lowest byte first, whatever the machine's own byte order. Copying the bits keeps every float
    // exact, including -0 and NaN.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xff);
}

bool GetBits(std::string_view& in, float& value) {
    if (in.size() < 4) return false;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    std::memcpy(&value, &bits, 4);
    in.remove_prefix(4);
    return true;
}
}  // namespace

void ReplayCodec::PutVarint(std::string& out, uint64_t value) {
    // Seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes AC
    // 02.
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7f) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

bool ReplayCodec::GetVarint(std::string_view& in, uint64_t& value) {
    value = 0;
    // Ten bytes hold 64 bits. Input that ends early, or has no final byte among the first ten,
    // fails and leaves `in` untouched.
    for (size_t i = 0; i < in.size() && i < 10; ++i) {
        const auto byte = static_cast<unsigned char>(in[i]);
        value |= static_cast<uint64_t>(byte & 0x7f) << (7 * i);
        if (!(byte & 0x80)) {
            in.remove_prefix(i + 1);
            return true;
        }
    }
    return false;
}

void ReplayCodec::Reset(int64_t frame, int64_t seconds) {
    frame_ = frame;
    seconds_ = seconds;
    lastX_ = lastY_ = 0;
}

void ReplayCodec::PutCoordinate(std::string& out, float value, int32_t& last) {
    const float scaled = value * 16;
    // Only when the sixteenths give back the very bits (not for -0, not for a fraction finer than that).
    const bool whole = std::isfinite(scaled) && std::fabs(scaled) < (1 << 28) && std::floor(scaled) == scaled;
    const float back = whole ? static_cast<float>(static_cast<int32_t>(scaled)) / 16 : 0;
    if (whole && std::memcmp(&back, &value, sizeof value) == 0) {
        const auto q = static_cast<int32_t>(scaled);
        // The low bit 0 marks a difference in sixteenths. 12.5 is 200; after 184 the step of 16
        // zigzags to 32 and is written as 64, a single byte.
        PutVarint(out, ZigZag(int64_t{q} - last) << 1);
        last = q;
        return;
    }
    // The word 1 marks raw float bits. `last` is left alone here and in GetCoordinate, so both
    // sides keep the same base for the next difference.
    PutVarint(out, 1);
    PutBits(out, value);
}

bool ReplayCodec::GetCoordinate(std::string_view& in, float& value, int32_t& last) {
    uint64_t word = 0;
    if (!GetVarint(in, word)) return false;
    if (word & 1) return GetBits(in, value);
    const int64_t q = last + UnZigZag(word >> 1);
    // Keeps q within int32_t. The sum cannot overflow, because `last` is bounded by this same
    // check and the shifted word yields at most 62 bits of magnitude.
    if (q < -(1 << 28) || q > (1 << 28)) return false;
    last = static_cast<int32_t>(q);
    value = static_cast<float>(last) / 16;
    return true;
}

void ReplayCodec::Encode(const ReplayEvent& e, std::string& out) {
    // An event dated before the current frame gets step 0 and is decoded as belonging to the
    // current one, so frames never run backwards.
    const int64_t delta = e.frame > frame_ ? e.frame - frame_ : 0;
    frame_ += delta;
    // The type takes the low four bits, so its values must stay below 16. A step of 3 gives 48
    // plus the type.
    PutVarint(out, (static_cast<uint64_t>(delta) << 4) | static_cast<uint64_t>(e.type));
    switch (e.type) {
        case ReplayEventType::PointerDown:
        case ReplayEventType::PointerMove:
        case ReplayEventType::PointerUp:
            PutCoordinate(out, e.x, lastX_);
            PutCoordinate(out, e.y, lastY_);
            break;
        case ReplayEventType::KeyDown:
        case ReplayEventType::KeyUp:
        case ReplayEventType::Command:
        case ReplayEventType::Text:
        case ReplayEventType::End: PutText(out, e.text); break;
        case ReplayEventType::Http:
            PutVarint(out, e.id);
            // Status and success share one word: 200 with ok is 401. A negative status is stored
            // as 0.
            PutVarint(out, (static_cast<uint64_t>(e.status < 0 ? 0 : e.status) << 1) | (e.ok ? 1 : 0));
            PutText(out, e.text);
            PutText(out, e.error);
            PutVarint(out, e.headers.size());
            for (const auto& [name, value] : e.headers) {
                PutText(out, name);
                PutText(out, value);
            }
            break;
        case ReplayEventType::FrameClock:
        case ReplayEventType::Clock:
            // Both clock types share seconds_, so each is a difference from the last clock event
            // of either type. It may be negative.
            PutVarint(out, ZigZag(e.seconds - seconds_));
            seconds_ = e.seconds;
            break;
        case ReplayEventType::FrameDt: PutBits(out, e.dt); break;
        case ReplayEventType::Mark:
        case ReplayEventType::Preloaded: break;
    }
}

// On failure `in` and the codec stay as they were, but `e` may be partly filled and must not be
// used. Empty input also fails.
bool ReplayCodec::Decode(std::string_view& in, ReplayEvent& e) {
    std::string_view at = in;
    uint64_t word = 0;
    if (!GetVarint(at, word)) return false;
    const auto type = static_cast<uint8_t>(word & 15);
    // Types numbered above Clock are refused, so a type added after it needs this bound moved.
    // Steps over 2^40 frames are refused too.
    if (type > static_cast<uint8_t>(ReplayEventType::Clock) || (word >> 4) > (uint64_t{1} << 40)) return false;
    // A damaged event must leave the codec as it was: work on copies until it is whole.
    ReplayCodec next = *this;
    e = ReplayEvent{};
    e.type = static_cast<ReplayEventType>(type);
    next.frame_ += static_cast<int64_t>(word >> 4);
    e.frame = next.frame_;
    uint64_t n = 0;
    switch (e.type) {
        case ReplayEventType::PointerDown:
        case ReplayEventType::PointerMove:
        case ReplayEventType::PointerUp:
            if (!next.GetCoordinate(at, e.x, next.lastX_) || !next.GetCoordinate(at, e.y, next.lastY_)) return false;
            break;
        case ReplayEventType::KeyDown:
        case ReplayEventType::KeyUp:
        case ReplayEventType::Command:
        case ReplayEventType::Text:
        case ReplayEventType::End:
            if (!GetText(at, e.text)) return false;
            break;
        case ReplayEventType::Http:
            if (!GetVarint(at, e.id) || !GetVarint(at, n) || n > (uint64_t{1} << 32)) return false;
            e.ok = n & 1;
            e.status = static_cast<int>(n >> 1);
            // n is reused: it held status and success above and is the number of headers from here
            // on.
            if (!GetText(at, e.text) || !GetText(at, e.error) || !GetVarint(at, n) || n > 1000) return false;
            for (uint64_t i = 0; i < n; ++i) {
                std::string name, value;
                if (!GetText(at, name) || !GetText(at, value)) return false;
                e.headers.emplace_back(std::move(name), std::move(value));
            }
            break;
        case ReplayEventType::FrameClock:
        case ReplayEventType::Clock:
            if (!GetVarint(at, n)) return false;
            next.seconds_ += UnZigZag(n);
            e.seconds = next.seconds_;
            break;
        case ReplayEventType::FrameDt:
            if (!GetBits(at, e.dt)) return false;
            break;
        case ReplayEventType::Mark:
        case ReplayEventType::Preloaded: break;
    }
    *this = next;
    in = at;
    return true;
}
