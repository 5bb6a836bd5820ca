// The tilecafe binary: arguments, window or headless, the frame loop.
#include <SDL2/SDL.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <signal.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "analytics/AnalyticsIdentity.h"
#include "analytics/AnalyticsRuntime.h"
#include "analytics/ConsentState.h"
#include "analytics/CrashUploader.h"
#include "capture/CreoItitializer.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Haptics.h"
#include "engine/automation/AppFlags.h"
#include "engine/automation/Automation.h"
#include "engine/automation/AutomationSocket.h"
#include "engine/core/Engine.h"
#include "engine/core/FramePacer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Clock.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/CrashTest.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Http.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Random.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Watchdog.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprites.h"
#include "engine/render/Window.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/replay/SavedState.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Input.h"
#include "scenes/Scenes.h"
#include "shell/AccessibilitySettings.h"
#include "shell/SavedNumberRanges.h"
#include "shell/SceneId.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <deque>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/automation/CommandResult.h"
#include "engine/core/Time.h"
#include "engine/platform/WebStorage.h"
#endif

namespace {
using SteadyClock = std::chrono::steady_clock;

// Set from SIGTERM/SIGINT: the frame loop ends and the game shuts down in order.
volatile std::sig_atomic_t quitSignalled = 0;
extern "C" void OnQuitSignal(int) { quitSignalled = 1; }

void InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Picture, sound and text buffers of a megabyte or more come and go as scenes load. By default glibc
// raises its mmap threshold after the first such block is freed and then keeps later ones in the heap,
// where they stay resident; and each worker thread gets an arena of its own. A fixed threshold hands
// big blocks back to the system as soon as they are freed, and two arenas are plenty for our threads.
void TuneMalloc() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    mallopt(M_ARENA_MAX, 2);
#endif
}
const SteadyClock::time_point processStart = SteadyClock::now();

constexpr int kExitNoWindow = 2;
constexpr int kExitAlreadyRunning = 3;
#ifndef __EMSCRIPTEN__
constexpr int kExitOtherBuild = 4;
constexpr int kExitReplayDrifted = 5;
#endif

constexpr const char* kUsage = R"(usage: tilecafe [options]

  --help                 this text
  --headless             no window and no audio device; frames advance only through the driver
                         (with --automation), else the game runs --frames frames and exits 0
  --automation           the JSON-lines driver on standard input/output (logs go to standard error)
  --automation-port N    the same driver on 127.0.0.1:N (windowed, or headless while no stdin driver)
  --data-dir DIR         persistent data folder (default $XDG_DATA_HOME/tilecafe)
  --content-dir DIR      shipped content (default: the build's content folder, else ./content
                         beside the binary)
  --seed N               seeds the game's random generator
  --clock ISO            simulated device clock starting at that local time, e.g. 2026-12-23T09:00:00;
                         it then advances with (simulated) real time
  --fps N                frames per second (default 60); headless, one frame is 1/N real seconds
  --frames N             headless without --automation: frames to run before exiting (default 120)
  --scene N              start scene build index (default 0)
  --debug                a debug run: the cheat panel is reachable
  --capture              the ad-creative capture mode: a fixed save in a folder of its own (the data
                         folder's path with "-capture" added, wiped at each start; the player's saves
                         are never touched), scripted clients and a replayed tap list
  --width W, --height H  window size (default 540x960)
  --record FILE          records the session into FILE for --replay (the last ten minutes are always
                         kept in the data folder as well: replay-ring.old.bin, replay-ring.bin)
  --replay FILE          plays a recorded session back (headless with --headless, else in a window) on
                         a fresh temporary data folder holding the recorded starting save, then prints
                         "state hash: <hex>" of the saved state and scene it ends in
  --trace FILE           with --replay: "frame N rng R tree T state S" lines every --trace-every N frames
                         (default 60) from frame --trace-from N on (default 0), for tools/replay-diff;
                         --trace-to N stops the replay after frame N
  --replay-keep          with --replay: keep the replay's data folder and print where it is
  --crash-test KIND      with --debug: fails on purpose 30 frames in (segv, abort, throw, stack, hang) to
                         show the crash report it writes

Exit codes: 0 normal, 1 bad arguments, 2 no window could be opened, 3 the game is already running
on this data folder (this start touched nothing in it; the capture mode's folder is a folder of its own),
4 a replay recorded by another build (it would not play the same), 5 a replay that ended in another
state than its recording did.
Environment: TILECAFE_REPORT_STARTUP=1 prints the time to the first frame on standard error;
TILECAFE_CONSENT=all or necessary answers the first-launch privacy question ahead, as an adult who
chose that (test rigs, kiosks; the capture mode answers necessary unless it is set).
)";

struct Args {
    bool headless = false;
    bool automation = false;
    int automationPort = -1;
    std::string dataDir;
    std::string contentDir;
    std::optional<uint64_t> seed;
    std::string clock;
    float fps = 60;
    long frames = 120;
    int scene = 0;
    bool debug = false;
    bool capture = false;
    int width = 540;
    int height = 960;
    std::string record;
    std::string replay;
    std::string trace;
    long traceEvery = 60;
    long traceFrom = 0;
    long traceTo = -1;
    bool replayKeep = false;
    std::string crashTest;
};

bool ParseLong(std::string_view text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::string s(text);
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Returns the exit code to leave with, or nothing to go on.
std::optional<int> ParseArgs(int argc, char** argv, Args& args) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        auto next = [&](std::string& out) {
            if (inlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        auto number = [&](long long lo, long long hi, long long& out) {
            std::string text;
            return next(text) && ParseLong(text, lo, hi, out);
        };
        long long n = 0;
        bool good = true;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--headless") {
            args.headless = true;
        } else if (arg == "--automation") {
            args.automation = true;
        } else if (arg == "--debug") {
            args.debug = true;
        } else if (arg == "--capture") {
            args.capture = true;
        } else if (arg == "--automation-port") {
            good = number(0, 65535, n);
            args.automationPort = static_cast<int>(n);
        } else if (arg == "--data-dir") {
            good = next(args.dataDir) && !args.dataDir.empty();
        } else if (arg == "--content-dir") {
            good = next(args.contentDir) && !args.contentDir.empty();
        } else if (arg == "--seed") {
            good = number(0, std::numeric_limits<long long>::max(), n);
            args.seed = static_cast<uint64_t>(n);
        } else if (arg == "--clock") {
            good = next(args.clock) && Clock::ParseIso(args.clock).has_value();
        } else if (arg == "--fps") {
            good = number(1, 1000, n);
            args.fps = static_cast<float>(n);
        } else if (arg == "--frames") {
            good = number(0, 100'000'000, n);
            args.frames = static_cast<long>(n);
        } else if (arg == "--scene") {
            good = number(-1000, 1000, n);
            args.scene = static_cast<int>(n);
        } else if (arg == "--width") {
            good = number(64, 8192, n);
            args.width = static_cast<int>(n);
        } else if (arg == "--height") {
            good = number(64, 8192, n);
            args.height = static_cast<int>(n);
        } else if (arg == "--record") {
            good = next(args.record) && !args.record.empty();
        } else if (arg == "--replay") {
            good = next(args.replay) && !args.replay.empty();
        } else if (arg == "--trace") {
            good = next(args.trace) && !args.trace.empty();
        } else if (arg == "--trace-every") {
            good = number(1, 1'000'000, n);
            args.traceEvery = static_cast<long>(n);
        } else if (arg == "--trace-from") {
            good = number(0, std::numeric_limits<int>::max(), n);
            args.traceFrom = static_cast<long>(n);
        } else if (arg == "--trace-to") {
            good = number(0, std::numeric_limits<int>::max(), n);
            args.traceTo = static_cast<long>(n);
        } else if (arg == "--replay-keep") {
            args.replayKeep = true;
        } else if (arg == "--crash-test") {
            good = next(args.crashTest) && CrashTest::IsKind(args.crashTest);
        } else {
            std::fprintf(stderr, "tilecafe: unknown argument %s (see --help)\n", argv[i]);
            return 1;
        }
        if (!good) {
            std::fprintf(stderr, "tilecafe: bad or missing value for %s (see --help)\n", arg.c_str());
            return 1;
        }
    }
    if (!args.crashTest.empty() && !args.debug) {
        std::fprintf(stderr, "tilecafe: --crash-test is for debug runs (add --debug)\n");
        return 1;
    }
    if (args.capture && !args.record.empty()) {
        std::fprintf(stderr, "tilecafe: the capture mode plays a tap list of its own; it is not recorded\n");
        return 1;
    }
    if (!args.replay.empty() && (args.automation || args.automationPort >= 0 || !args.record.empty())) {
        std::fprintf(stderr, "tilecafe: --replay plays a recording alone (no driver, no --record)\n");
        return 1;
    }
    return std::nullopt;
}

std::string DefaultContentDir() {
#ifdef __EMSCRIPTEN__
    return "/content";  // the page's preloaded files
#endif
#ifdef TILECAFE_CONTENT_DIR
    if (Files::FolderExists(TILECAFE_CONTENT_DIR)) return TILECAFE_CONTENT_DIR;
#endif
    if (char* base = SDL_GetBasePath()) {
        std::string dir = std::string(base) + "content";
        SDL_free(base);
        return dir;
    }
    return "content";
}

double MillisSinceStart() {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - processStart).count();
}

bool ReportStartup() {
    const char* v = std::getenv("TILECAFE_REPORT_STARTUP");
    return v && *v && std::string_view(v) != "0";
}

// With TILECAFE_REPORT_STARTUP, how long start-up took up to each step.
void Mark(const char* step) {
    if (ReportStartup()) std::fprintf(stderr, "startup: %s after %.1f ms\n", step, MillisSinceStart());
}

// Prints the start-up time once, after the first whole frame, when asked to.
void FirstFrameDone() {
    static bool reported = false;
    if (reported) return;
    reported = true;
    if (ReportStartup()) std::fprintf(stderr, "startup: first frame after %.1f ms\n", MillisSinceStart());
}

bool WriteFully(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Where the automation port's token is written: the data folder is the player's own.
std::string AutomationTokenFile() { return Files::PersistentPath() + "/automation-token"; }

int RunHeadless(const Args& args, int answerFd) {
    Automation driver(Automation::Options{args.fps, [](float dt) {
                                              Automation::StepHeadless(dt);
                                              FirstFrameDone();
                                          }});
    if (args.automation) {
        return driver.RunStream(std::cin, [answerFd](std::string_view answer) {
            std::string line(answer);
            line += '\n';
            if (!WriteFully(answerFd, line)) Log::ErrorOnce("automation: cannot write answers");
        });
    }
    if (args.automationPort >= 0) {
        AutomationSocket socket;
        if (!socket.Listen(args.automationPort, AutomationTokenFile())) return 1;
        while (!driver.QuitRequested() && !quitSignalled) {
            socket.Poll(driver);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0;
    }
    float dt = 1.0f / args.fps;
    for (long i = 0; i < args.frames && !quitSignalled; ++i) {
        Automation::StepHeadless(dt);
        FirstFrameDone();
    }
    return 0;
}

int RunWindowed(const Args& args, Window& window) {
    AutomationSocket socket;
    // The game plays on without the port (a read-only data folder takes no token): only a headless run
    // with nothing but the port has no use without it.
    if (args.automationPort >= 0 && !socket.Listen(args.automationPort, AutomationTokenFile()))
        Log::Warning("automation port: closed for this run; the game plays on");

    bool audioOpened = false;
    // One whole frame: window events, the simulated clock, HTTP results, the engine, the picture.
    auto runFrame = [&](float dt) {
        window.PumpEvents();
        if (Clock::IsSimulated()) Clock::Advance(dt);
        Http::Poll();
        Engine::Frame(dt);  // the renderer draws and presents in the render phase
        FirstFrameDone();
        if (!audioOpened) {
            audioOpened = true;
            if (!Audio::OpenDevice()) Log::Warning("no sound device; playing silently");
            // Effects are synthesised on their first play (a few milliseconds late, on the worker): keeping
            // only the ones a session uses saves memory.
        }
    };
    Automation driver(Automation::Options{args.fps, runFrame});

    const auto frameBudget = std::chrono::duration<double>(1.0 / args.fps);
    // A picture at rest is looked at every kRestingFrameMs, one that only creeps (a breathing button) as
    // often as it moves a pixel; the loop waits for input in between (FramePacer).
    constexpr double kRestingFrameMs = 50, kCreepingFrameMs = 100;
    FramePacer pacer(1000.0 / args.fps, kRestingFrameMs, kCreepingFrameMs);
    bool wasHidden = false;
    auto last = SteadyClock::now();
    while (!window.quitRequested && !driver.QuitRequested() && !quitSignalled) {
        socket.Poll(driver);  // driver commands may run frames of their own
        if (driver.QuitRequested()) break;
        if (window.hidden != wasHidden) {
            wasHidden = window.hidden;
            // A hidden app may be ended without notice: what is saved is made durable, and held
            // writes get another try.
            if (wasHidden) PrefStore::Sync();
        }
        if (window.hidden) {
            // Minimised or hidden: no frames, so no game time passes; the driver still answers.
            SDL_WaitEventTimeout(nullptr, 100);
            window.PumpEvents();
            last = SteadyClock::now();
            continue;
        }
        auto now = SteadyClock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        runFrame(std::min(dt, 0.1f));  // a long stall does not replay as one huge step
        pacer.FrameRan(Renderer::lastFrameDrawn(), Renderer::lastPixelIntervalMs());
        auto spent = SteadyClock::now() - now;
        auto pause = std::chrono::duration<double, std::milli>(pacer.IntervalMs()) - spent;
        if (pause > frameBudget) {
            auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(pause).count();
            if (rest > 0 && SDL_WaitEventTimeout(nullptr, static_cast<int>(rest)) == 1) pacer.Input();
        } else if (spent < frameBudget) {
            // Without vsync (or when it is not honoured) keep to the frame rate.
            std::this_thread::sleep_for(frameBudget - spent);
        }
    }
    return 0;
}
// Held for the whole run: one data folder has one game.
DataFolderLock dataFolderLock;

// A second start on a folder in use says so and leaves: in a window a short message, else a line on
// standard error; the exit code tells scripts.
int AlreadyRunning(const Args& args) {
    std::fprintf(stderr, "tilecafe: Tile Café is already running on the data folder %s; this start leaves it alone\n",
                 Files::PersistentPath().c_str());
    if (!args.headless && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Tile Café",
                                                   "Tile Café is already running.", nullptr) != 0)
        Log::Info(std::string("no message box could be shown: ") + SDL_GetError());
    return kExitAlreadyRunning;
}

// Crash reports go into the data folder, taking the ring's replay along; a hung frame is reported too.
void InstallCrashReports(const Args& args) {
    const std::string folder = Files::PersistentPath();
    CrashReporter::Install(folder);
    CrashReporter::AddAttachment(folder + "/" + ReplayRecorder::kRingOldFile, "-replay-old.bin");
    CrashReporter::AddAttachment(folder + "/" + ReplayRecorder::kRingFile, "-replay.bin");
    CrashReporter::SetFlushHook(&ReplayRecorder::FlushFromSignal);
    CrashReporter::SetCopyHook(&ReplayRecorder::CopyPendingTo);
    CrashReporter::SetContext("seed", std::to_string(args.seed.value_or(0)));
    // For the whole run, as the reporter is.
    static Connection sceneContext;
    sceneContext = SceneManager::sceneLoaded.Add([](int index) {
        const Scene* scene = SceneManager::GetActiveScene();
        CrashReporter::SetContext("scene", std::to_string(index) + " " + (scene ? scene->name : std::string()));
    });
}

// The session's inputs, for replays: into --record's file, and always the ring in the data folder.
void StartRecording(const Args& args, int scene) {
    ReplayRecorder::Options options;
    options.file = args.record;
    options.ring = !args.capture;
    options.seed = args.seed.value_or(0);
    options.fps = args.fps;
    options.scene = scene;
    options.headless = args.headless;
    options.debug = args.debug;
    options.width = args.width;
    options.height = args.height;
    options.crashTest = args.crashTest;
    options.ringPartSeconds = Settings::GetFloat("replay_ring_seconds", 300);
    if (!ReplayRecorder::Start(options) && !args.record.empty())
        Log::Error("this session is not being recorded (see above)");
}

// Everything between the arguments and the first frame. 0, or the exit code to leave with.
int StartUp(const Args& args, Window& window) {
    if (!args.dataDir.empty()) Files::SetPersistentPath(args.dataDir);
    if (args.capture) CreoItitializer::EnterCaptureMode();
    Files::SetContentPath(args.contentDir.empty() ? DefaultContentDir() : args.contentDir);
    if (!Files::CreateFolder(Files::PersistentPath()))
        Log::Error("cannot create the data folder " + Files::PersistentPath() + "; progress will not be kept");
    // Before anything in the folder is read or written.
    if (dataFolderLock.Take(Files::PersistentPath()) == DataFolderLock::Result::InUse) return AlreadyRunning(args);
    Files::RemoveStaleTemporaries(Files::PersistentPath());
    const bool replaying = !args.replay.empty();
    if (!replaying) InstallCrashReports(args);
    SavedNumberRanges::Install();
    if (!PrefStore::Open()) Log::Warning("saved progress is not reaching the disk for now (see above)");
    Settings::Load();
    // Before any report can be made: nothing is recorded (nor any crash report sent) until the
    // player's answer allows it. The capture mode records nothing unless its setting says otherwise.
    ConsentState::Load(args.capture ? "necessary" : "");
    AccessibilitySettings::Apply();
    if (!replaying) {
        CrashUploader::Start();
        Watchdog::Start(Settings::GetFloat("watchdog_seconds", 10));
    }
    if (!args.clock.empty()) Clock::SetSimulated(*Clock::ParseIso(args.clock));
    if (args.seed) Random::InitState(*args.seed);

    if (!args.headless) {
        Window::Options options;
        options.width = args.width;
        options.height = args.height;
        if (!window.Open(options)) {
            std::fprintf(stderr, "tilecafe: no window could be opened (try --headless)\n");
            PrefStore::Close();
            return kExitNoWindow;
        }
        Mark("window open");
    }
    // After the window: SDL puts in handlers of its own while it starts, and these replace them.
    InstallQuitSignals();
    if (!args.headless) Renderer::Attach(window);
    Sprites::Load(Files::ContentPath());
    Mark("sprite catalogue read");
    // The device opens after the first frame (it can take a tenth of a second); plays before then are
    // recorded, and the current track carries over.
    if (!Audio::Init(Files::ContentPath(), AudioOutput::Recording))
        Log::Warning("some sounds could not be read; the rest play");
    Haptics::Init(args.headless ? HapticsOutput::Recording : HapticsOutput::Controller);
    Mark("audio ready");
    Input::Install();
    Tweens::Install();
    RegisterScenes();
    const int wanted = args.capture ? BuildIndex(SceneId::Capture) : args.scene;
    int start = SceneManager::IsRegistered(wanted) ? wanted : BuildIndex(SceneId::Loading);
    if (start != wanted) Log::Error("no scene with build index " + std::to_string(wanted) + "; starting at 0");
    if (!replaying) StartRecording(args, start);
    SceneManager::LoadSceneImmediate(start);
    Mark("start scene built");
    if (!args.crashTest.empty()) CrashTest::Arm(args.crashTest, 30);
    return 0;
}

void ShutDown(Window& window) {
    ReplayRecorder::Stop();
    Watchdog::Stop();
    CrashUploader::Stop();
    Engine::Reset();
    AnalyticsRuntime::Stop();
    Http::Shutdown();
    Audio::Shutdown();
    Haptics::Shutdown();
    Renderer::Detach();
    Renderer::Shutdown();
    window.Close();
    PrefStore::Close();
    dataFolderLock.Release();  // every save is written by now
}

#ifndef __EMSCRIPTEN__
// --replay: the recorded session on a data folder of its own, frame for frame, then its state hash.
int RunReplay(Args args) {
    std::string why;
    if (!ReplayPlayer::Load(args.replay, why)) {
        std::fprintf(stderr, "tilecafe: %s\n", why.c_str());
        return 1;
    }
    if (const std::string other = ReplayPlayer::BuildMismatch(); !other.empty()) {
        std::fprintf(stderr, "tilecafe: this replay was %s; it would not play the same, so it is not played\n",
                     other.c_str());
        return kExitOtherBuild;
    }
    ReplayPlayer::ApplyEnvironment();
    if (!ReplayPlayer::PrepareDataFolder(why)) {
        std::fprintf(stderr, "tilecafe: %s\n", why.c_str());
        ReplayPlayer::RemoveDataFolder();
        return 1;
    }
    const nlohmann::json& h = ReplayPlayer::header();
    args.dataDir = ReplayPlayer::dataFolder();
    args.seed = h.value("seed", uint64_t{0});
    args.fps = h.value("fps", 60.0f);
    args.scene = h.value("scene", 0);
    args.debug = h.value("debug", false);
    args.width = h.value("width", args.width);
    args.height = h.value("height", args.height);
    args.clock.clear();
    args.crashTest = h.value("crashTest", "");
    AppFlags::debug = args.debug;
    Clock::SetSimulated(DateTime(h.value("clock", int64_t{0})));
    if (!h.value("exact", true))
        Log::Warning("replay: this part starts at frame " + std::to_string(h.value("startFrame", 0)) +
                     " from the saved state there, the scene built afresh: its first moments may differ from "
                     "what the player saw");

    Window window;
    if (int failed = StartUp(args, window)) return failed;
    ReplayPlayer::Begin();
    const auto budget = std::chrono::duration<double>(1.0 / args.fps);
    auto step = [&](float dt) {
        const auto start = SteadyClock::now();
        if (!args.headless) window.PumpEvents();
        Http::Poll();
        Engine::Frame(dt);
        if (!args.headless && SteadyClock::now() - start < budget)
            std::this_thread::sleep_for(budget - (SteadyClock::now() - start));
    };
    auto stop = [&] { return window.quitRequested || quitSignalled != 0; };
    const bool whole = ReplayPlayer::Run(step, stop,
                                         ReplayPlayer::Trace{args.trace, static_cast<int>(args.traceEvery),
                                                             args.traceFrom, args.traceTo});
    const std::string hash = SavedState::Hex(SavedState::Hash());
    const std::string recorded = ReplayPlayer::RecordedHash();
    std::printf("state hash: %s\n", hash.c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "replay: %lld frames, %zu events%s; the recording %s\n",
                 static_cast<long long>(ReplayPlayer::framesPlayed()), ReplayPlayer::EventCount(),
                 whole ? "" : " (stopped early)",
                 recorded.empty()   ? "was cut off (the game died or was killed): no state to compare"
                 : recorded == hash ? "ended in the same state"
                                    : ("ended in state " + recorded + ": this replay drifted").c_str());
    ReplayPlayer::End();
    ShutDown(window);
    if (args.replayKeep) std::fprintf(stderr, "replay: its data folder is %s\n", ReplayPlayer::dataFolder().c_str());
    else ReplayPlayer::RemoveDataFolder();
    const bool drifted = whole && !recorded.empty() && recorded != hash && h.value("exact", true);
    return drifted ? kExitReplayDrifted : 0;
}
#endif

#ifdef __EMSCRIPTEN__
// The page: the browser calls one frame per display refresh (and none while the page is hidden),
// and the saved folder is read in from the browser's storage before anything starts.
Args webArgs;
Window webWindow;
bool webStarted = false;
bool webWake = false;  // a key from the page waits: the next refresh runs a frame
std::unique_ptr<Automation> webDriver;

// The last minute of display refreshes as the player saw them: the time since the refresh before,
// the time the game's frame took (0 when it rested), and whether it drew. Read by `perf`.
struct WebRefresh {
    float intervalMs = 0;
    float workMs = 0;
    bool ran = false;
    bool drawn = false;
};
std::deque<WebRefresh> webRefreshes;
constexpr size_t kWebRefreshesKept = 3600;

void RecordRefresh(const WebRefresh& r) {
    if (webRefreshes.size() >= kWebRefreshesKept) webRefreshes.pop_front();
    webRefreshes.push_back(r);
}

nlohmann::json Percentiles(std::vector<float> values) {
    if (values.empty()) return {{"p50", nullptr}, {"p95", nullptr}, {"max", nullptr}};
    std::sort(values.begin(), values.end());
    auto at = [&](double q) { return values[std::min(values.size() - 1, static_cast<size_t>(q * values.size()))]; };
    return {{"p50", at(0.5)}, {"p95", at(0.95)}, {"max", values.back()}};
}

CommandResult PerfAnswer(const nlohmann::json& cmd) {
    std::vector<float> intervals, work;
    int ran = 0, drawn = 0, over100 = 0;
    for (const WebRefresh& r : webRefreshes) {
        intervals.push_back(r.intervalMs);
        if (r.intervalMs > 100) ++over100;
        if (r.ran) {
            ++ran;
            work.push_back(r.workMs);
        }
        if (r.drawn) ++drawn;
    }
    nlohmann::json answer = {{"refreshes", webRefreshes.size()},
                             {"ran", ran},
                             {"drawn", drawn},
                             {"over100", over100},
                             {"hidden", webWindow.hidden},
                             {"time", Time::time},
                             {"interval", Percentiles(intervals)},
                             {"work", Percentiles(work)}};
    if (cmd.value("reset", false)) webRefreshes.clear();
    return answer;
}

void RunWebFrame(float dt) {
    static bool audioOpened = false;
    static bool announced = false;
    webWindow.PumpEvents();
    if (Clock::IsSimulated()) Clock::Advance(dt);
    Http::Poll();
    Engine::Frame(dt);
    FirstFrameDone();
    if (!audioOpened) {
        audioOpened = true;
        // The page unlocks the sound with the player's first touch.
        if (!Audio::OpenDevice()) Log::Warning("no sound device; playing silently");
    }
    WebStorage::FlushIfDirty();
    if (!announced) {
        announced = true;
        EM_ASM({
            if (Module.onGameFrame) Module.onGameFrame();
        });
    }
}

void WebFrame() {
    if (!webStarted) return;
    // As in the desktop loop: a picture at rest or creeping runs a frame only at the pace FramePacer
    // gives, or as soon as input waits.
    constexpr double kRestingFrameMs = 50, kCreepingFrameMs = 100;
    static FramePacer pacer(0, kRestingFrameMs, kCreepingFrameMs);
    static auto last = SteadyClock::now();
    static auto lastRefresh = last;
    auto now = SteadyClock::now();
    WebRefresh refresh;
    refresh.intervalMs = std::chrono::duration<float, std::milli>(now - lastRefresh).count();
    lastRefresh = now;
    if (webWindow.hidden) {
        // Hidden (another tab, the phone's home screen): no frames, so no game time passes.
        webWindow.PumpEvents();
        if (webWindow.hidden) {
            last = now;
            return;
        }
    }
    bool input = webWake || SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
    if (input) pacer.Input();
    if (!input && now - last < std::chrono::duration<double, std::milli>(pacer.IntervalMs())) {
        RecordRefresh(refresh);
        return;
    }
    webWake = false;
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    RunWebFrame(std::min(dt, 0.1f));  // a long stall does not replay as one huge step
    pacer.FrameRan(Renderer::lastFrameDrawn(), Renderer::lastPixelIntervalMs());
    refresh.ran = true;
    refresh.drawn = Renderer::lastFrameDrawn();
    refresh.workMs = std::chrono::duration<float, std::milli>(SteadyClock::now() - now).count();
    RecordRefresh(refresh);
}

void WebStorageReady() {
    webStarted = StartUp(webArgs, webWindow) == 0;
    // The page's tests drive the game through the same commands as the desktop driver, when the
    // page was opened with ?web_automation=1.
    if (webStarted && Settings::GetBool("web_automation")) {
        webDriver = std::make_unique<Automation>(Automation::Options{webArgs.fps, RunWebFrame});
        Automation::RegisterCommand("perf", PerfAnswer);
    }
}
#endif
}  // namespace

#ifdef __EMSCRIPTEN__
// web/library_tilecafe.js
extern "C" void tilecafe_keep_drawing_buffer();

// One automation command line in, its answer out (valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* tilecafe_automation(const char* line) {
    static std::string answer;
    answer = webDriver ? webDriver->HandleLine(line) : R"({"ok":false,"error":"automation is off in this page"})";
    return answer.c_str();
}

// A key stroke from the page, by its SDL key name: the browser's back gesture is "AC Back", as
// an Android back key is.
extern "C" EMSCRIPTEN_KEEPALIVE void tilecafe_key(const char* name) {
    if (!webStarted || !name || !*name) return;
    Input::PushKey(name);
    Input::PushKeyUp(name);
    webWake = true;
}
#endif

int main(int argc, char** argv) {
    TuneMalloc();
    Args args;
    if (auto exitCode = ParseArgs(argc, argv, args)) return *exitCode;
    AppFlags::debug = args.debug;
    AppFlags::headless = args.headless;
    SavedState::folders = {"Resources"};  // where the game saves its files, for replays
    SavedState::installKeys = {AnalyticsIdentity::kInstallIdKey};
    // Every run has a seed, so that its recording replays: the one given, else a fresh one.
    if (!args.seed) args.seed = (uint64_t{std::random_device{}()} << 32) | std::random_device{}();
#ifdef __EMSCRIPTEN__
    webArgs = args;
    webArgs.dataDir = "/persist";
    webArgs.width = 540;
    webArgs.height = 960;
    // The renderer draws only the part of the picture that changed (see Renderer::RenderWindowFrame).
    tilecafe_keep_drawing_buffer();
    WebStorage::Mount(webArgs.dataDir, WebStorageReady);
    emscripten_set_main_loop(WebFrame, 0, false);
    return 0;
#endif
    if (args.automation && !args.headless)
        Log::Warning("--automation reads standard input only with --headless; use --automation-port");
    // Answers get standard output to themselves: anything else printed there (a library's chatter)
    // goes to standard error instead.
    int answerFd = -1;
    if (args.automation && args.headless) {
        std::signal(SIGPIPE, SIG_IGN);  // a driver that went away ends the run at end of input instead
        answerFd = ::dup(STDOUT_FILENO);
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
    }

#ifndef __EMSCRIPTEN__
    if (!args.replay.empty()) return RunReplay(args);
#endif
    Window window;
    if (int failed = StartUp(args, window)) return failed;
    int code = args.headless ? RunHeadless(args, answerFd) : RunWindowed(args, window);
    ShutDown(window);
    return code;
}
