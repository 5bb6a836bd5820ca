/*
 * Writes down what reaches the game from outside, so that it can be run again. Start opens a file,
 * a ring or both and installs hooks; these turn input, commands, HTTP results, clock changes and
 * frame lengths into events, and Record encodes each into both outputs. At frame end the outputs
 * are marked and flushed about once a second of frames, and the ring moves on to a new part when
 * the current one is long enough. Stop writes the state hash and closes. The signal functions at
 * the end add a last mark without going through the codecs.
 */
#include "engine/replay/ReplayRecorder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <set>
#include <string_view>

#include "engine/automation/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/BuildId.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Http.h"
#include "engine/platform/Random.h"
#include "engine/platform/Settings.h"
#include "engine/replay/ReplayCodec.h"
#include "engine/replay/ReplayFile.h"
#include "engine/replay/ReplaySink.h"
#include "engine/replay/SavedState.h"
#include "engine/ui/Input.h"

extern char** environ;

using nlohmann::json;

namespace {
// Big buffers: static, so the crash handler reaches them and nothing is allocated for them.
ReplaySink fileSink;
ReplaySink ringSink;

// A sink with the codec of its stream. They stay together because the ring restarts its stream at
// each part while the file runs on, so the same event can have different deltas in the two.
struct Output {
    ReplaySink* sink;
    ReplayCodec codec;
};
Output fileOut{&fileSink, {}};
Output ringOut{&ringSink, {}};

ReplayRecorder::Options options;
bool recording = false;
// Tells the game's own pushes, made while a frame runs, from those that come from outside between
// frames.
bool inFrame = false;
// Makes phase hooks of an earlier recording idle: each compares the number it captured with this
// one.
int generation = 0;
// The ring part's number within the session, from 0; the player joins a part to the one numbered
// just before it.
int part = 0;
std::string session;
// The clock reading last written or started from, so that an unchanged second costs no event.
int64_t lastClock = 0;
float lastDt = 0;
int64_t lastMark = 0;
double partStarted = 0;
// Reused for each event to keep its capacity between calls.
std::string scratch;

// A longer response body is recorded up to this many bytes, 65536.
constexpr size_t kMaxBody = 64 * 1024;

std::string RingPath(const char* name) { return Files::PersistentPath() + "/" + name; }

void Write(Output& out, const ReplayEvent& e) {
    // A closed output is left before encoding, so its codec does not count an event that was not
    // written.
    if (!out.sink->IsOpen()) return;
    scratch.clear();
    out.codec.Encode(e, scratch);
    out.sink->Append(scratch);
}

void Record(const ReplayEvent& e) {
    Write(fileOut, e);
    Write(ringOut, e);
}

void NoteClock(ReplayEventType type) {
    const int64_t now = Clock::Now().UnixSeconds();
    // The clock has whole seconds, so at 60 frames a second about one frame in 60 writes an event.
    if (now == lastClock) return;
    lastClock = now;
    ReplayEvent e;
    e.frame = Time::frameCount;
    e.type = type;
    e.seconds = now;
    Record(e);
}

// A between-frames event from outside: the clock it was read under goes first.
void RecordBetween(ReplayEvent e) {
    // Going first in the stream, the clock is also set first in the replay, before the event is
    // handed over.
    NoteClock(ReplayEventType::Clock);
    e.frame = Time::frameCount;
    Record(e);
}

std::string NewSession() {
    std::random_device entropy;
    // Two 32-bit words as eight hex digits each, and the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", entropy(), entropy());
    return text;
}

json Environment() {
    json env = json::object();
    for (char** at = environ; at && *at; ++at) {
        std::string_view entry(*at);
        const size_t eq = entry.find('=');
        if (!entry.starts_with("TILECAFE_") || eq == std::string_view::npos) continue;
        const std::string name(entry.substr(0, eq));
        // The environment goes into the recording's header, so settings marked secret are left out
        // by name.
        if (!Settings::IsSecret(name)) env[name] = std::string(entry.substr(eq + 1));
    }
    return env;
}

// The header of a ring part that starts now, from the saved state as it is.
json CheckpointHeader() {
    // Starts from the common header and replaces the scene, which there is the one the recording
    // began with. Random state and times are added because a later part begins in the middle of a
    // game.
    json header = ReplayRecorder::Header(part);
    const Scene* scene = SceneManager::GetActiveScene();
    header["scene"] = scene ? scene->buildIndex : options.scene;
    const Rng::State rng = Random::GetState();
    header["checkpoint"] = {{"rng", {rng[0], rng[1], rng[2], rng[3]}},
                            {"timeScale", Time::timeScale},
                            {"time", Time::time},
                            {"unscaledTime", Time::unscaledTime},
                            {"fixedTime", Time::fixedTime}};
    return header;
}

bool OpenRingPart() {
    // Part 0 starts with the recording and needs no checkpoint.
    json header = part == 0 ? ReplayRecorder::Header(0) : CheckpointHeader();
    if (!ringSink.Open(RingPath(ReplayRecorder::kRingFile), ReplayFile::Start(header))) return false;
    ringOut.codec.Reset(Time::frameCount, lastClock);
    partStarted = Time::unscaledTime;
    return true;
}

void Rotate() {
    ringSink.Close();
    // rename replaces the previous older part, so two files at most remain. With parts of 300
    // seconds they hold between 300 and 600 seconds once the first rotation is done.
    if (std::rename(RingPath(ReplayRecorder::kRingFile).c_str(), RingPath(ReplayRecorder::kRingOldFile).c_str()) != 0)
        Log::WarningOnce("replay: the ring's older part could not be kept");
    // Raised before opening, as the number goes into the new header and also selects the
    // checkpoint form.
    ++part;
    OpenRingPart();
}

// An event with the default type, which carries just its frame. Without marks a recording would
// seem to end at its last input, and quiet frames after it would not be replayed.
void Mark() {
    ReplayEvent e;
    e.frame = Time::frameCount;
    Record(e);
    lastMark = Time::frameCount;
}

void OnFrameStart() {
    inFrame = true;
    NoteClock(ReplayEventType::FrameClock);
    float dt = Time::unscaledDeltaTime;
    // Compares the bits, so that the replay gets exactly the same float. A steady rate writes
    // nothing, because the player keeps a length until another comes.
    if (std::memcmp(&dt, &lastDt, sizeof dt) != 0) {
        lastDt = dt;
        ReplayEvent e;
        e.frame = Time::frameCount;
        e.type = ReplayEventType::FrameDt;
        e.dt = dt;
        Record(e);
    }
}

void OnFrameEnd() {
    inFrame = false;
    // At 60 frames a second this holds every 60 frames, which bounds how much a sudden end can
    // lose.
    if (Time::frameCount - lastMark >= static_cast<int64_t>(options.fps)) {
        Mark();
        fileSink.Flush();
        ringSink.Flush();
    }
    if (ringSink.IsOpen() && Time::unscaledTime - partStarted >= options.ringPartSeconds) {
        // The mark closes the old part at the very frame the new one starts from: if it rotates at
        // frame 18000, the old part ends there and the new header's startFrame is 18000.
        Mark();
        Rotate();
    }
}

void InstallHooks() {
    const int mine = ++generation;
    Engine::AddPhaseHook(Engine::Phase::FrameStart, [mine] {
        if (mine == generation && recording) OnFrameStart();
    });
    Engine::AddPhaseHook(Engine::Phase::FrameEnd, [mine] {
        if (mine == generation && recording) OnFrameEnd();
    });
    // The input hooks answer true on every path: recording watches input and does not hold it
    // back.
    Input::onPointerPushed = [](PointerKind kind, Vector2 at) {
        // A push during a frame is the game's own: its replay makes it again.
        if (!recording || inFrame) return true;
        ReplayEvent e;
        e.type = kind == PointerKind::Down ? ReplayEventType::PointerDown
                 : kind == PointerKind::Up ? ReplayEventType::PointerUp
                                           : ReplayEventType::PointerMove;
        e.x = at.x;
        e.y = at.y;
        RecordBetween(e);
        return true;
    };
    Input::onKeyPushed = [](const std::string& name, bool up) {
        if (!recording || inFrame) return true;
        ReplayEvent e;
        e.type = up ? ReplayEventType::KeyUp : ReplayEventType::KeyDown;
        e.text = name;
        RecordBetween(e);
        return true;
    };
    Input::onTextPushed = [](const std::string& text) {
        if (!recording || inFrame) return true;
        ReplayEvent e;
        e.type = ReplayEventType::Text;
        e.text = text;
        RecordBetween(e);
        return true;
    };
    Automation::onCommand = [](const std::string& name, const json& command) {
        // Commands that only read are left out, as repeating them would not change the replay.
        if (!recording || !ReplayRecorder::ChangesTheGame(name, command)) return;
        json kept = command;
        kept.erase("id");
        ReplayEvent e;
        e.type = ReplayEventType::Command;
        e.text = kept.dump(-1, ' ', false, json::error_handler_t::replace);
        RecordBetween(e);
    };
    Http::delivered = [](Http::RequestId id, const HttpResult& result) {
        if (!recording) return;
        ReplayEvent e;
        e.type = ReplayEventType::Http;
        // Stored as the game numbered it; the header's httpBase lets the player translate it.
        e.id = id;
        e.ok = result.ok;
        e.status = result.status;
        e.text = result.body.substr(0, kMaxBody);
        e.error = result.error;
        e.headers = result.headers;
        RecordBetween(e);
    };
    // Passes the worker's answer on unchanged and notes the frame in which a finished load was let
    // through, since worker speed differs from run to run.
    SceneManager::preloadGate = [](bool finished) {
        if (recording && finished) {
            ReplayEvent e;
            e.frame = Time::frameCount;
            e.type = ReplayEventType::Preloaded;
            Record(e);
        }
        return finished;
    };
}

void RemoveHooks() {
    ++generation;
    Input::onPointerPushed = nullptr;
    Input::onKeyPushed = nullptr;
    Input::onTextPushed = nullptr;
    Automation::onCommand = nullptr;
    Http::delivered = nullptr;
    SceneManager::preloadGate = nullptr;
}
}  // namespace

std::string ReplayRecorder::TimeZone() {
    // A zone that is set is kept as it is, with its summer time rules; the form built below has
    // one fixed offset, the one in force now.
    if (const char* tz = std::getenv("TZ"); tz && *tz) return tz;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // POSIX counts the offset the other way: UTC+2 is "UTC-02:00".
    const long east = local.tm_gmtoff;
    // The sign is taken off first, as the remainder of a negative number would be negative. For
    // UTC+5:30, 19800 seconds give 5 hours and 330 % 60 = 30 minutes, written "UTC-05:30".
    const long size = east < 0 ? -east : east;
    char text[32];
    std::snprintf(text, sizeof text, "UTC%c%02ld:%02ld", east > 0 ? '-' : '+', size / 3600, size / 60 % 60);
    return text;
}

// Reads the session, options and last frame length as they stand, so Start has to set them before
// it asks for a header.
json ReplayRecorder::Header(int partNumber) {
    return json{{"build", BuildId::Get()},
                {"session", session},
                {"part", partNumber},
                {"exact", partNumber == 0},
                {"startFrame", Time::frameCount},
                {"clock", Clock::Now().UnixSeconds()},
                {"tz", TimeZone()},
                {"seed", options.seed},
                {"fps", options.fps},
                {"dt", lastDt},
                {"scene", options.scene},
                {"headless", options.headless},
                {"debug", options.debug},
                {"width", options.width},
                {"height", options.height},
                {"crashTest", options.crashTest},
                {"env", Environment()},
                {"httpBase", Http::NextId()},
                {"save", SavedState::Snapshot()}};
}

// A command not listed counts as changing the game, so a new one is recorded until it is added
// here. Taps, keys and typed text are listed because input has event types of its own, noted by
// the Input hooks.
bool ReplayRecorder::ChangesTheGame(const std::string& name, const json& command) {
    static const std::set<std::string, std::less<>> kReadOnly = {"frames",
                                                                 "step",
                                                                 "until",
                                                                 "scene",
                                                                 "tree",
                                                                 "inspect",
                                                                 "find",
                                                                 "locate",
                                                                 "tap",
                                                                 "press",
                                                                 "release",
                                                                 "key",
                                                                 "text",
                                                                 "prefs.get",
                                                                 "prefs.dump",
                                                                 "prefs.status",
                                                                 "prefs.killAfter",
                                                                 "file.read",
                                                                 "file.exists",
                                                                 "audio",
                                                                 "haptics",
                                                                 "analytics",
                                                                 "screenshot",
                                                                 "quit",
                                                                 "reports"};
    if (kReadOnly.count(name)) return false;
    // These read when they carry nothing but their name.
    if (name == "ads" || name == "store" || name == "timescale") {
        // {"cmd": "timescale", "id": 4} only asks and gives false; any further key, such as a
        // value to set, gives true.
        for (const auto& item : command.items())
            if (item.key() != "cmd" && item.key() != "command" && item.key() != "id") return true;
        return false;
    }
    return true;
}

bool ReplayRecorder::Start(const Options& given) {
    // A running recording is ended properly first, with its hash written, before the shared state
    // below is overwritten.
    if (recording) Stop();
    options = given;
    session = NewSession();
    part = 0;
    lastClock = Clock::Now().UnixSeconds();
    // The nominal length goes into the header as `dt`, so frames that match it exactly need no
    // event.
    lastDt = 1.0f / options.fps;
    lastMark = Time::frameCount;
    inFrame = false;
    recording = true;  // the header's snapshot reads the saves as they are now
    bool any = false;
    if (!options.file.empty()) {
        if (fileSink.Open(options.file, ReplayFile::Start(Header(0)))) {
            fileOut.codec.Reset(Time::frameCount, lastClock);
            any = true;
        } else {
            Log::Error("replay: cannot record into " + options.file);
        }
    }
    // The call stands on the left of `||` so that the ring is opened even when the file already
    // succeeded.
    if (options.ring) any = OpenRingPart() || any;
    recording = any;
    if (!any) return false;
    // Installed last, so no event arrives before an output is open and its codec is set.
    InstallHooks();
    return true;
}

void ReplayRecorder::Stop() {
    if (!recording) return;
    ReplayEvent end;
    end.frame = Time::frameCount;
    end.type = ReplayEventType::End;
    end.text = SavedState::Hex(SavedState::Hash());
    // Has to come before the sinks close, since Write skips a closed one; a stream without this
    // event reads as cut off by a crash.
    Record(end);
    RemoveHooks();
    fileSink.Close();
    ringSink.Close();
    recording = false;
}

bool ReplayRecorder::IsRecording() { return recording; }

void ReplayRecorder::Flush() {
    if (!recording) return;
    // The mark goes in first, so the flushed bytes show that this frame was reached.
    Mark();
    fileSink.Flush();
    ringSink.Flush();
}

std::vector<std::string> ReplayRecorder::RingFiles() {
    std::vector<std::string> out;
    // Older part first, the one a player loads to have both joined.
    for (const char* name : {kRingOldFile, kRingFile})
        if (Files::Exists(RingPath(name))) out.push_back(RingPath(name));
    return out;
}

namespace {
// A mark at the current frame, made without allocating: a varint of the frames since the last event.
std::string_view MarkNow(const Output& out, char (&bytes)[12]) {
    // The low four bits hold the type and Mark is 0, so the shift alone makes the word. The codec
    // is read but not advanced.
    uint64_t word = static_cast<uint64_t>(std::max<int64_t>(0, Time::frameCount - out.codec.frame())) << 4;
    size_t n = 0;
    // Seven bits a byte, lowest first, with the high bit set while more follow. For 20 frames the
    // word is 320, written as C0 02. The limit of 11 leaves room for the last byte.
    while (word >= 0x80 && n < 11) {
        bytes[n++] = static_cast<char>((word & 0x7f) | 0x80);
        word >>= 7;
    }
    bytes[n++] = static_cast<char>(word);
    return {bytes, n};
}
}  // namespace

void ReplayRecorder::FlushFromSignal() {
    // On the stack, because allocating inside a signal handler can deadlock or corrupt the heap.
    char bytes[12];
    if (!recording) return;
    fileSink.FlushFromSignal(MarkNow(fileOut, bytes));
    ringSink.FlushFromSignal(MarkNow(ringOut, bytes));
}

void ReplayRecorder::CopyPendingTo(const char* path, int fd) {
    char bytes[12];
    // Only the part being written has bytes still waiting in memory; for other paths nothing is
    // added.
    if (recording && ringSink.IsOpen() && std::strcmp(path, ringSink.path().c_str()) == 0)
        ringSink.CopyPendingTo(fd, MarkNow(ringOut, bytes));
}

size_t ReplayRecorder::RingBytes() { return ringSink.size(); }
size_t ReplayRecorder::FileBytes() { return fileSink.size(); }
