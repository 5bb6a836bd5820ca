/*
 * Checks that replay events come back unchanged after being written to bytes, first through
 * ReplayCodec alone and then as a whole ReplayFile with its header. Stream builds the list of
 * events both parts share, and ExpectSame compares two events field by field. Writer and reader
 * must start from the same Reset values and take the events in the same order. The file tests then
 * cut the bytes short at many places and feed in beginnings that are no replay at all.
 */
#include "engine/replay/ReplayCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/replay/ReplayFile.h"

namespace {
// This helper and the two after it set just the fields their kind of event uses. The rest keep
// their defaults, which ExpectSame compares too, so a value leaking from one event into the next
// is noticed.
ReplayEvent Pointer(int64_t frame, ReplayEventType type, float x, float y) {
    ReplayEvent e;
    e.frame = frame;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
}
ReplayEvent WithText(int64_t frame, ReplayEventType type, std::string text) {
    ReplayEvent e;
    e.frame = frame;
    e.type = type;
    e.text = std::move(text);
    return e;
}
ReplayEvent Clock(int64_t frame, ReplayEventType type, int64_t seconds) {
    ReplayEvent e;
    e.frame = frame;
    e.type = type;
    e.seconds = seconds;
    return e;
}

// Plain == would not do: NaN differs from itself and 0.0 equals -0.0, and Stream holds both a NaN
// and a negative zero.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSame(const ReplayEvent& a, const ReplayEvent& b) {
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.type, b.type);
    EXPECT_TRUE(SameBits(a.x, b.x)) << a.x << " vs " << b.x;
    EXPECT_TRUE(SameBits(a.y, b.y)) << a.y << " vs " << b.y;
    EXPECT_EQ(a.seconds, b.seconds);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.ok, b.ok);
    EXPECT_EQ(a.status, b.status);
    EXPECT_TRUE(SameBits(a.dt, b.dt));
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(a.headers, b.headers);
}

// A stream with every kind of event and the values that are easy to get wrong: coordinates that are
// and are not whole sixteenths, negative and huge deltas, a clock going back, long texts.
std::vector<ReplayEvent> Stream() {
    std::vector<ReplayEvent> events;
    // The same clock the tests pass to Reset, so the first difference is zero.
    events.push_back(Clock(0, ReplayEventType::Clock, 1798000000));
    events.push_back(Pointer(0, ReplayEventType::PointerDown, 540, 960));
    // Whole sixteenths one step away from the point before: 540.0625 is 8641/16 and 959.9375 is
    // 15359/16.
    events.push_back(Pointer(1, ReplayEventType::PointerMove, 540.0625f, 959.9375f));
    events.push_back(Pointer(1, ReplayEventType::PointerMove, 123.456789f, -0.1f));
    // -3.25 is -52/16, a negative whole number of sixteenths, while sixteen times 1e30 is far
    // beyond a 64-bit integer.
    events.push_back(Pointer(2, ReplayEventType::PointerUp, -3.25f, 1e30f));
    events.push_back(Pointer(2, ReplayEventType::PointerDown, std::numeric_limits<float>::quiet_NaN(), 0));
    // A zero stored as an integer would lose the sign of -0.0.
    events.push_back(Pointer(2, ReplayEventType::PointerUp, 0, -0.0f));
    events.push_back(WithText(3, ReplayEventType::KeyDown, "AC Back"));
    events.push_back(WithText(3, ReplayEventType::KeyUp, "AC Back"));
    events.push_back(WithText(3, ReplayEventType::Text, "caf\xc3\xa9 \xf0\x9f\x8d\xb5"));
    events.push_back(WithText(90, ReplayEventType::Command, R"({"cmd":"prefs.set","key":"Coins","int":5})"));
    ReplayEvent http;
    http.frame = 91;
    http.type = ReplayEventType::Http;
    // Needs more than 32 bits.
    http.id = 1ull << 40;
    http.ok = true;
    http.status = 201;
    // Longer than 65535, so a 16-bit length could not hold it.
    http.text = std::string(70000, 'x');
    http.error = "";
    http.headers = {{"retry-after", "30"}, {"content-type", "application/json"}};
    events.push_back(http);
    // push_back took a copy, so the same object can be reused. Frame and id stay as they were,
    // which gives two answers in a row with the same id.
    http.ok = false;
    http.status = 0;
    http.text.clear();
    http.error = "no answer";
    http.headers.clear();
    events.push_back(http);
    events.push_back(Clock(92, ReplayEventType::FrameClock, 1798000001));
    events.push_back(Clock(93, ReplayEventType::FrameClock, 1797000000));  // a clock put back
    ReplayEvent dt;
    dt.frame = 93;
    dt.type = ReplayEventType::FrameDt;
    dt.dt = 0.0166666675f;
    events.push_back(dt);
    ReplayEvent preloaded;
    // A jump of 99,999,907 frames from the event before.
    preloaded.frame = 100000000;
    preloaded.type = ReplayEventType::Preloaded;
    events.push_back(preloaded);
    events.push_back(WithText(100000000, ReplayEventType::Mark, ""));
    events.push_back(WithText(100000001, ReplayEventType::End, "0123456789abcdef"));
    return events;
}
}  // namespace

TEST(ReplayCodec, EveryEventComesBackBitForBit) {
    const std::vector<ReplayEvent> events = Stream();
    ReplayCodec writer;
    writer.Reset(0, 1798000000);
    std::string bytes;
    for (const ReplayEvent& e : events) writer.Encode(e, bytes);

    ReplayCodec reader;
    reader.Reset(0, 1798000000);
    std::string_view in = bytes;
    // Decode moves the view past the event it has read. After a failed one the position means
    // nothing, hence the ASSERT; an empty view at the end shows that no bytes were left over.
    for (const ReplayEvent& expected : events) {
        ReplayEvent got;
        ASSERT_TRUE(reader.Decode(in, got));
        ExpectSame(got, expected);
    }
    EXPECT_TRUE(in.empty());
}

TEST(ReplayCodec, PointerEventsOfTheDriverTakeAFewBytes) {
    // Taps on whole pixels, a frame apart: what most of a session is.
    ReplayCodec codec;
    std::string bytes;
    for (int i = 0; i < 100; ++i) {
        codec.Encode(Pointer(2 * i, ReplayEventType::PointerDown, 100 + i, 900 - i), bytes);
        codec.Encode(Pointer(2 * i + 1, ReplayEventType::PointerUp, 100 + i, 900 - i), bytes);
    }
    // A bound on the average, not on a single event: 200 events in at most 1000 bytes. For i = 3
    // they are a press on frame 6 at (103, 897) and a release on frame 7 at the same point.
    EXPECT_LE(bytes.size(), 200u * 5);
}

// A file cut anywhere (a crash in the middle of a write) reads up to its last whole event.
TEST(ReplayFile, ACutOffFileReadsUpToItsLastWholeEvent) {
    ReplayFile file;
    file.header = {{"build", "b"}, {"startFrame", 0}, {"clock", 1798000000}};
    file.events = Stream();
    const std::string whole = file.Bytes();
    // The size of what comes before the first event. Cuts start here because a shorter piece would
    // lack part of the header and be refused.
    const size_t start = ReplayFile::Start(file.header).size();

    std::string why;
    auto full = ReplayFile::Parse(whole, why);
    ASSERT_TRUE(full) << why;
    EXPECT_EQ(full->events.size(), file.events.size());
    EXPECT_FALSE(full->cutShort);
    EXPECT_EQ(full->EndHash(), "0123456789abcdef");
    EXPECT_EQ(full->EndFrame(), 100000001);

    size_t previous = 0;
    // The cut stays below the full size, so the End event is never whole and EndHash must be
    // empty. A longer piece may not give fewer events than a shorter one, which is what previous
    // checks.
    for (size_t cut = start; cut < whole.size(); cut += 97) {
        auto part = ReplayFile::Parse(std::string_view(whole).substr(0, cut), why);
        ASSERT_TRUE(part) << "cut at " << cut << ": " << why;
        ASSERT_LE(part->events.size(), file.events.size());
        EXPECT_GE(part->events.size(), previous);
        previous = part->events.size();
        for (size_t i = 0; i < part->events.size(); ++i) ExpectSame(part->events[i], file.events[i]);
        EXPECT_TRUE(part->EndHash().empty());
    }
}

TEST(ReplayFile, WhatIsNotAReplayIsRefusedWithAReason) {
    struct Case {
        std::string bytes;
        const char* why;
    };
    // The byte after kMagic is the header's length: 5 with two characters following is cut off, 2
    // fits but holds an array instead of an object, and 3 fits but is not JSON.
    const Case cases[] = {
        {"", "not a replay file"},
        {"TCREPLAY 2\n", "not a replay file"},
        {std::string(ReplayFile::kMagic) + "\x05{}", "cut off"},
        {std::string(ReplayFile::kMagic) + "\x02[]", "not readable"},
        {std::string(ReplayFile::kMagic) + "\x03{x}", "not readable"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(ReplayFile::Parse(c.bytes, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}
