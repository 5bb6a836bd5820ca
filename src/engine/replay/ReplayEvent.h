#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One thing from outside the game that a replay must hand it again, with the frame it came in
// (Time::frameCount when it came). "Between" events came between two frames and are handed over
// before the next frame runs; the others are noted during the frame of their number.
enum class ReplayEventType : uint8_t {
    Mark = 0,         // between: nothing; the recording reached this frame
    PointerDown = 1,  // between: x, y in canvas pixels
    PointerMove = 2,
    PointerUp = 3,
    KeyDown = 4,  // between: text is the key name
    KeyUp = 5,
    Command = 6,     // between: text is a driver command (JSON) that changes the game
    Http = 7,        // between: a request's result (id, ok, status, text = body, error, headers)
    FrameClock = 8,  // frame start: the device clock read `seconds`
    FrameDt = 9,     // frame start: this frame's real seconds (and the next ones' until another)
    Preloaded = 10,  // frame end: a waiting scene load went on
    Text = 11,       // between: typed text
    End = 12,        // between: the recording ended here; text is its state hash
    Clock = 13,      // between: the device clock read `seconds` (it moved since the frame started)
};

struct ReplayEvent {
    int64_t frame = 0;
    ReplayEventType type = ReplayEventType::Mark;
    float x = 0, y = 0;
    int64_t seconds = 0;                                       // FrameClock, Clock
    uint64_t id = 0;                                           // Http: request id
    int status = 0;                                            // Http
    bool ok = false;                                           // Http
    float dt = 0;                                              // FrameDt
    std::string text;                                          // key name, command, body, typed text, hash
    std::string error;                                         // Http
    std::vector<std::pair<std::string, std::string>> headers;  // Http

    bool IsBetweenFrames() const {
        return type != ReplayEventType::FrameClock && type != ReplayEventType::FrameDt &&
               type != ReplayEventType::Preloaded;
    }
};
