#pragma once
#include <string>
#include <string_view>

#include "engine/replay/ReplayEvent.h"

// The compact form of replay events: per event a varint of (frames since the last event << 4 | type),
// then its fields; pointer positions as deltas (sixteenths of a pixel when that is exact, else the
// float's bits), the clock as a delta of seconds. One codec encodes (or decodes) one stream in order.
class ReplayCodec {
public:
    void Encode(const ReplayEvent& event, std::string& out);
    // Reads one event from the front of `in`; false (and `in` as it was) at the end or at a cut-off
    // or damaged tail.
    bool Decode(std::string_view& in, ReplayEvent& event);

    // Encoders of a stream that starts after `frame` (a ring part), clock at `seconds`.
    void Reset(int64_t frame, int64_t seconds);

    // The frame of the last event encoded or decoded.
    int64_t frame() const { return frame_; }

    static void PutVarint(std::string& out, uint64_t value);
    static bool GetVarint(std::string_view& in, uint64_t& value);

private:
    void PutCoordinate(std::string& out, float value, int32_t& last);
    bool GetCoordinate(std::string_view& in, float& value, int32_t& last);
    int64_t frame_ = 0;
    int64_t seconds_ = 0;
    int32_t lastX_ = 0, lastY_ = 0;  // sixteenths of a pixel
};
