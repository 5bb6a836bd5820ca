/*
 * Feeds a loaded recording back into the game, one frame at a time. The order is Load,
 * ApplyEnvironment, PrepareDataFolder, Begin, Run, End, with RemoveDataFolder once the folder is
 * no longer needed. Run and the frame start hook share one cursor into the events: Run hands over
 * what came between frames, then steps a frame, whose start hook takes the events noted inside it.
 * Two flags tell the input filters which pushes to let through.
 */
#include "engine/replay/ReplayPlayer.h"

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/automation/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/BuildId.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Http.h"
#include "engine/platform/Random.h"
#include "engine/replay/ReplayFile.h"
#include "engine/replay/SavedState.h"
#include "engine/ui/Input.h"

using nlohmann::json;

namespace {
ReplayFile file;
std::string folder;
// The next event not yet taken; Run and OnFrameStart both move it forward, so file order decides
// which of them gets an event.
size_t position = 0;
// True just while Apply hands an event over, so the input filters can tell its pushes from live
// ones.
bool injecting = false;
bool inFrame = false;
bool preloadReady = false;
// Phase hooks keep the number they were made with and do nothing once this has moved on, which
// silences those of an earlier Begin.
int generation = 0;
int64_t played = 0;
Http::RequestId httpShift = 0;  // replay's ids minus the recording's
std::unique_ptr<Automation> driver;

bool EndsWith(const std::string& s, std::string_view tail) {
    // The length is compared first because the unsigned subtraction would wrap for a short string.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The ring part that comes after `path`: "replay-ring.old.bin" -> "replay-ring.bin", and the same for
// the names a crash report gives them ("crash-...-replay-old.bin" -> "crash-...-replay.bin").
std::string NextPart(const std::string& path) {
    // The two endings cannot both match: one has a dot before "old", the other a dash.
    for (auto [older, newer] :
         {std::pair<std::string_view, std::string_view>{".old.bin", ".bin"}, {"-replay-old.bin", "-replay.bin"}})
        if (EndsWith(path, older)) return path.substr(0, path.size() - older.size()) + std::string(newer);
    return {};
}

void Apply(const ReplayEvent& e) {
    injecting = true;
    switch (e.type) {
        case ReplayEventType::PointerDown: Input::PushPointer(PointerKind::Down, {e.x, e.y}); break;
        case ReplayEventType::PointerMove: Input::PushPointer(PointerKind::Move, {e.x, e.y}); break;
        case ReplayEventType::PointerUp: Input::PushPointer(PointerKind::Up, {e.x, e.y}); break;
        case ReplayEventType::KeyDown: Input::PushKey(e.text); break;
        case ReplayEventType::KeyUp: Input::PushKeyUp(e.text); break;
        case ReplayEventType::Text: Input::PushText(e.text); break;
        case ReplayEventType::Command: {
            // Text that does not parse gives a discarded value, which is no object, so the command
            // is dropped without an exception.
            json command = json::parse(e.text, nullptr, false);
            if (command.is_object()) driver->Execute(command);
            break;
        }
        case ReplayEventType::Http: {
            HttpResult result{e.ok, e.status, e.text, e.error, e.headers};
            // The game's requests are numbered from another base than in the recording, so the
            // recorded id is moved to the one handed out now.
            Http::Deliver(e.id + httpShift, result);
            break;
        }
        case ReplayEventType::Clock: Clock::Set(DateTime(e.seconds)); break;
        // Mark and End carry nothing to hand over; they still count towards the end frame.
        default: break;
    }
    injecting = false;
}

// The events noted during the frame now running: its clock, and whether a waiting load goes on.
void OnFrameStart() {
    inFrame = true;
    const auto& events = file.events;
    // Stops at the first between-frames event even if it has this frame's number: that one came
    // after the frame and waits for Run.
    while (position < events.size() && !events[position].IsBetweenFrames() &&
           events[position].frame <= Time::frameCount) {
        const ReplayEvent& e = events[position++];
        // Events of frames already past are taken off without effect. A FrameDt is passed over
        // here too, since Run read it before the step.
        if (e.frame < Time::frameCount) continue;
        if (e.type == ReplayEventType::FrameClock) Clock::Set(DateTime(e.seconds));
        if (e.type == ReplayEventType::Preloaded) preloadReady = true;
    }
}

void OnFrameEnd() {
    inFrame = false;
    // The permission for a waiting load lasts for one frame, the one its event names.
    preloadReady = false;
}

std::string RngText() {
    const Rng::State s = Random::GetState();
    char text[40];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", s[0], s[1], s[2], s[3]);
    return text;
}

void WriteTrace(std::FILE* out) {
    std::fprintf(out, "frame %lld rng %s tree %s state %s\n", static_cast<long long>(Time::frameCount),
                 RngText().c_str(), SavedState::Hex(SavedState::TreeHash()).c_str(),
                 SavedState::Hex(SavedState::Hash()).c_str());
}
}  // namespace

bool ReplayPlayer::Load(const std::string& path, std::string& why) {
    auto read = ReplayFile::Read(path, why);
    if (!read) return false;
    file = std::move(*read);
    position = 0;
    // A ring's older part goes on into the newer one: one replay of the last ten minutes.
    const std::string next = NextPart(path);
    // Why a following part cannot be read is dropped, as the first part is a replay by itself.
    std::string ignored;
    if (!next.empty() && Files::Exists(next))
        if (auto more = ReplayFile::Read(next, ignored)) {
            // The parts join when the session is the same, the number is one higher and the first
            // part is whole, since events after a gap would meet a different game state. The
            // session defaults differ so that two headers without one do not match. The first
            // part's header stays, and the newer part's checkpoint is not used.
            const json& h = more->header;
            if (h.value("session", "") == file.header.value("session", "-") &&
                h.value("part", -1) == file.header.value("part", -2) + 1 && !file.cutShort) {
                for (ReplayEvent& e : more->events) file.events.push_back(std::move(e));
                file.cutShort = more->cutShort;
                Log::Info("replay: goes on into " + next);
            }
        }
    return true;
}

const json& ReplayPlayer::header() { return file.header; }
int64_t ReplayPlayer::EndFrame() { return file.EndFrame(); }
size_t ReplayPlayer::EventCount() { return file.events.size(); }
std::string ReplayPlayer::RecordedHash() { return file.EndHash(); }

std::string ReplayPlayer::BuildMismatch() {
    const std::string recorded = file.header.value("build", "");
    if (recorded == BuildId::Get()) return {};
    return "recorded by build " + (recorded.empty() ? std::string("unknown") : recorded) + ", this is build " +
           BuildId::Get();
}

void ReplayPlayer::ApplyEnvironment() {
    const std::string tz = file.header.value("tz", "");
    if (!tz.empty()) ::setenv("TZ", tz.c_str(), 1);
    // Makes the C library read TZ again; setting the variable alone need not change the zone in
    // use.
    tzset();
    // Only string values under the game's own prefix are taken over; other entries in the header
    // are passed by.
    const json env = file.header.value("env", json::object());
    if (env.is_object())
        for (const auto& item : env.items())
            if (item.value().is_string() && item.key().rfind("TILECAFE_", 0) == 0)
                ::setenv(item.key().c_str(), item.value().get<std::string>().c_str(), 1);
}

bool ReplayPlayer::PrepareDataFolder(std::string& why) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tilecafe-replay-XXXXXX";
    // mkdtemp writes the chosen name over the X's in the string itself, so `pattern` is the real
    // path afterwards.
    if (!::mkdtemp(pattern.data())) {
        why = "cannot make a data folder for the replay: " + std::string(std::strerror(errno));
        return false;
    }
    // Kept before Restore runs, so RemoveDataFolder can clear the folder even when restoring
    // fails.
    folder = pattern;
    Files::SetPersistentPath(folder);
    return SavedState::Restore(file.header.value("save", json::object()), why);
}

const std::string& ReplayPlayer::dataFolder() { return folder; }

void ReplayPlayer::RemoveDataFolder() {
    if (folder.empty()) return;
    // FTW_DEPTH visits a folder's contents before the folder, which could not be removed while
    // full. FTW_PHYS removes a symbolic link itself and does not follow it out of the folder.
    nftw(
        folder.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
    folder.clear();
}

void ReplayPlayer::Begin() {
    const json& h = file.header;
    // A later ring part starts from its checkpoint: the game was built afresh from the saved state there.
    if (h.contains("checkpoint") && h["checkpoint"].is_object()) {
        const json& c = h["checkpoint"];
        if (c.contains("rng") && c["rng"].is_array() && c["rng"].size() == 4) {
            Rng::State state{};
            for (size_t i = 0; i < 4; ++i) state[i] = c["rng"][i].get<uint32_t>();
            Random::SetState(state);
        }
        Time::timeScale = c.value("timeScale", 1.0f);
        Time::time = c.value("time", 0.0);
        Time::unscaledTime = Time::realtimeSinceStartup = c.value("unscaledTime", 0.0);
        Time::fixedTime = c.value("fixedTime", 0.0);
    }
    // Event frames are absolute numbers, so the counter has to stand at the recording's start
    // before Run compares them.
    Time::frameCount = static_cast<int>(file.StartFrame());
    // With a recorded base of 5 and 8 as the next id now, the shift is 3, and the result recorded
    // for request 6 goes to request 9.
    httpShift = Http::NextId() - h.value("httpBase", Http::RequestId{1});
    Http::HoldRequests(true);
    driver = std::make_unique<Automation>(Automation::Options{h.value("fps", 60.0f), [](float) {}});

    const int mine = ++generation;
    Engine::AddPhaseHook(Engine::Phase::FrameStart, [mine] {
        if (mine == generation) OnFrameStart();
    });
    Engine::AddPhaseHook(Engine::Phase::FrameEnd, [mine] {
        if (mine == generation) OnFrameEnd();
    });
    // Only the replay's own input, and what the game pushes itself during a frame.
    Input::onPointerPushed = [](PointerKind, Vector2) { return injecting || inFrame; };
    Input::onKeyPushed = [](const std::string&, bool) { return injecting || inFrame; };
    Input::onTextPushed = [](const std::string&) { return injecting || inFrame; };
    // Whether the load has finished is ignored: one that is ready early still waits for its
    // recorded frame.
    SceneManager::preloadGate = [](bool) { return preloadReady; };
}

bool ReplayPlayer::Run(const std::function<void(float)>& step, const std::function<bool()>& stop, const Trace& trace) {
    std::FILE* out = trace.path.empty() ? nullptr : std::fopen(trace.path.c_str(), "w");
    if (!trace.path.empty() && !out) Log::Error("replay: cannot write the trace " + trace.path);
    const int every = trace.every > 0 ? trace.every : 60;
    const auto& events = file.events;
    const int64_t end = file.EndFrame();
    float dt = file.header.value("dt", 0.0f);
    // Written as a negation so that a NaN falls back to the nominal rate as well as zero or a
    // negative length.
    if (!(dt > 0)) dt = 1.0f / file.header.value("fps", 60.0f);
    bool finished = true;
    while (true) {
        // Hands over everything that came after the current frame ran. An event of an earlier
        // frame is skipped, and one of the next frame stops the loop.
        while (position < events.size() && events[position].frame <= Time::frameCount) {
            const ReplayEvent& e = events[position++];
            if (e.IsBetweenFrames() && e.frame == Time::frameCount) Apply(e);
        }
        // Traced after the frame's events are in and before the next step, so lines of two runs
        // compare at the same point.
        if (out && Time::frameCount % every == 0 && Time::frameCount >= trace.from) WriteTrace(out);
        // Checked after the handover, so input recorded at the last frame is still applied.
        if (Time::frameCount >= end) break;
        if (trace.to >= 0 && Time::frameCount >= trace.to) {
            finished = false;
            break;
        }
        if (stop && stop()) {
            finished = false;
            break;
        }
        // Looks ahead without moving the cursor: at frame 10 it finds the length noted for frame
        // 11, which step needs before that frame's start hook runs. Without such an event the
        // previous length stays.
        for (size_t i = position; i < events.size() && events[i].frame == Time::frameCount + 1; ++i)
            if (events[i].type == ReplayEventType::FrameDt) dt = events[i].dt;
        step(dt);
        ++played;
    }
    if (out) {
        std::fprintf(out, "end %lld state %s\n", static_cast<long long>(Time::frameCount),
                     SavedState::Hex(SavedState::Hash()).c_str());
        std::fclose(out);
    }
    return finished;
}

void ReplayPlayer::End() {
    // Retires the phase hooks of this Begin; the filters below are cleared because they would go
    // on refusing live input.
    ++generation;
    Input::onPointerPushed = nullptr;
    Input::onKeyPushed = nullptr;
    Input::onTextPushed = nullptr;
    SceneManager::preloadGate = nullptr;
    Http::HoldRequests(false);
    driver.reset();
}

int64_t ReplayPlayer::framesPlayed() { return played; }
