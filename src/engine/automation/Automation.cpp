/*
 * Turns JSON commands into actions on the running game and gives back JSON answers. HandleLine
 * parses a line, Execute finds the command name, turns exceptions into error answers and echoes
 * the caller's id, and Dispatch picks a built-in handler or one that a subsystem registered.
 * Commands that need the game to react push input and then run frames through StepFrames, which
 * calls the stepFrame option with a fixed time step. Registered commands and debug calls live in
 * maps shared by the whole process. The quit command raises a flag that ends stepping, waiting and
 * the stream loop.
 */
#include "engine/automation/Automation.h"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <istream>
#include <limits>
#include <map>
#include <optional>
#include <ostream>

#include "engine/audio/Audio.h"
#include "engine/audio/Haptics.h"
#include "engine/automation/Inspector.h"
#include "engine/automation/ObjectPath.h"
#include "engine/automation/ScreenCapture.h"
#include "engine/automation/ScreenLocator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Http.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"

using nlohmann::json;

namespace {
// Thrown by the argument readers below and caught in Execute: a bad argument is an error answer.
struct BadArgs {
    // Appended to "bad args: " in the answer, so it reads as a fragment rather than a sentence.
    std::string why;
};

// A function-local static is built on first use, so a registration made during static
// initialisation elsewhere still finds a live map. std::less<> lets find take a string_view
// without building a string.
std::map<std::string, Automation::Handler, std::less<>>& Commands() {
    static std::map<std::string, Automation::Handler, std::less<>> commands;
    return commands;
}
// Keys have the form component.method, the same string Call joins from its two arguments.
std::map<std::string, Automation::Handler, std::less<>>& Calls() {
    static std::map<std::string, Automation::Handler, std::less<>> calls;
    return calls;
}

// Commands the contract names whose owners are game subsystems that register them.
constexpr std::string_view kSubsystemCommands[] = {"analytics", "ads", "ads.finish", "store"};

// Upper bound for one stepping command: at 60 fps it is about 46 hours of game time.
constexpr long kMaxFrames = 10'000'000;

// Null counts as missing. The reference points into a, so it is valid no longer than a is.
const json& Required(const json& a, const char* key) {
    auto it = a.find(key);
    if (it == a.end() || it->is_null()) throw BadArgs{std::string("missing \"") + key + "\""};
    return *it;
}

std::string StringArg(const json& a, const char* key) {
    const json& v = Required(a, key);
    if (!v.is_string()) throw BadArgs{std::string("\"") + key + "\" must be a string"};
    return v.get<std::string>();
}

// Absent and null both give nullopt, but a value of the wrong type still throws, so a mistake is
// not taken for an omission.
std::optional<std::string> OptionalString(const json& a, const char* key) {
    auto it = a.find(key);
    if (it == a.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw BadArgs{std::string("\"") + key + "\" must be a string"};
    return it->get<std::string>();
}

// Non-finite values are refused because later range checks would let NaN through: both seconds < 0
// and seconds > limit are false for it.
double NumberArg(const json& a, const char* key) {
    const json& v = Required(a, key);
    if (!v.is_number()) throw BadArgs{std::string("\"") + key + "\" must be a number"};
    double d = v.get<double>();
    if (!std::isfinite(d)) throw BadArgs{std::string("\"") + key + "\" must be finite"};
    return d;
}

// The const operator[] needs the key to exist, so contains has to be asked first.
std::optional<double> OptionalNumber(const json& a, const char* key) {
    if (!a.contains(key) || a[key].is_null()) return std::nullopt;
    return NumberArg(a, key);
}

// Accepts whole numbers in either spelling, so 5 and 5.0 pass and 5.5 does not. Both limits are
// inclusive.
long long IntegerArg(const json& a, const char* key, long long lo, long long hi) {
    const json& v = Required(a, key);
    bool whole = v.is_number_integer() || (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>());
    if (!whole) throw BadArgs{std::string("\"") + key + "\" must be a whole number"};
    double d = v.get<double>();
    // Integers are compared as integers, since a double cannot hold each value above 2^53 exactly.
    if (v.is_number_integer()) {
        // Tested before the signed read: 18446744073709551615 would otherwise turn into -1 and
        // could pass as in range. The cast of hi relies on the callers passing a limit that is not
        // negative.
        if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(hi))
            throw BadArgs{std::string("\"") + key + "\" is out of range"};
        long long n = v.get<long long>();
        if (n < lo || n > hi) throw BadArgs{std::string("\"") + key + "\" is out of range"};
        return n;
    }
    if (d < static_cast<double>(lo) || d > static_cast<double>(hi))
        throw BadArgs{std::string("\"") + key + "\" is out of range"};
    return static_cast<long long>(d);
}

// The fallback stands in for absent or null; 0, 1 or "true" are refused rather than converted.
bool BoolArg(const json& a, const char* key, bool fallback) {
    auto it = a.find(key);
    if (it == a.end() || it->is_null()) return fallback;
    if (!it->is_boolean()) throw BadArgs{std::string("\"") + key + "\" must be true or false"};
    return it->get<bool>();
}

// The limit is the signed maximum because IntegerArg works in long long; with 0 as the lower
// bound, the cast to unsigned cannot wrap.
uint64_t SinceArg(const json& a) {
    if (!a.contains("since") || a["since"].is_null()) return 0;
    return static_cast<uint64_t>(IntegerArg(a, "since", 0, std::numeric_limits<long long>::max()));
}

// Takes exactly two numbers and leaves their coordinate space to the caller: Pointer uses this for
// both screen and world points.
Vector2 PointArg(const json& a, const char* key) {
    const json& v = Required(a, key);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw BadArgs{std::string("\"") + key + "\" must be [x, y]"};
    return {v[0].get<float>(), v[1].get<float>()};
}

json PathOrNull(const GameObject* g) { return g ? json(ObjectPath::Of(*g)) : json(nullptr); }

// "persistent:rel" / "content:rel" with a checked relative part.
struct FileRef {
    Files::Root root;
    std::string relative;
};
// Splits the prefix from the rest: "persistent:a/b.txt" gives the Persistent root and "a/b.txt". A
// path with neither prefix is refused, so a plain system path cannot be named here.
FileRef FileArg(const json& a) {
    std::string path = StringArg(a, "path");
    FileRef ref{Files::Root::Persistent, {}};
    constexpr std::string_view kPersistent = "persistent:", kContent = "content:";
    if (path.starts_with(kPersistent)) {
        ref.relative = path.substr(kPersistent.size());
    } else if (path.starts_with(kContent)) {
        ref.root = Files::Root::Content;
        ref.relative = path.substr(kContent.size());
    } else {
        throw BadArgs{"\"path\" must start with persistent: or content:"};
    }
    // The check sees the part after the prefix, which is what File hands on to Files together with
    // the root.
    if (!Files::IsSafeRelativePath(ref.relative)) throw BadArgs{"unsafe path: " + path};
    return ref;
}

json EntryValue(const PrefStore::Entry& e) {
    switch (e.kind) {
        case PrefStore::Kind::Int: return e.intValue;
        case PrefStore::Kind::Float: return e.floatValue;
        case PrefStore::Kind::String: return e.stringValue;
    }
    // Reached just for a value outside the three kinds. The switch has no default, so compilers
    // that warn about unhandled enumerators can point here when a kind is added.
    return nullptr;
}

json ErrorAnswer(std::string_view why) { return {{"ok", false}, {"error", why}}; }
}  // namespace

// Delegates so that default options go through the same corrections as given ones.
Automation::Automation() : Automation(Options{}) {}

Automation::Automation(Options options) : options_(std::move(options)) {
    // Written as !(fps > 0) so that NaN is caught too, which fps <= 0 would miss. StepFrames
    // divides by this value, so it has to be positive and finite.
    if (!(options_.fps > 0) || !std::isfinite(options_.fps)) options_.fps = 60;
    if (!options_.stepFrame) options_.stepFrame = &Automation::StepHeadless;
}

// The clock moves and HTTP is polled before the frame, so game code running in the frame sees the
// time with this step already added. A clock that is not simulated is left alone.
void Automation::StepHeadless(float realSeconds) {
    if (Clock::IsSimulated()) Clock::Advance(realSeconds);
    Http::Poll();
    Engine::Frame(realSeconds);
}

// A second registration under the same name replaces the first. Dispatch tries the built-in names
// before this map, so a handler registered as "tap" would not be reached.
void Automation::RegisterCommand(std::string name, Handler handler) {
    Commands()[std::move(name)] = std::move(handler);
}
// Goes through find because erasing by a string_view key is not offered by the map before C++23.
// An unknown name is ignored.
void Automation::UnregisterCommand(std::string_view name) {
    if (auto it = Commands().find(name); it != Commands().end()) Commands().erase(it);
}
void Automation::RegisterCall(std::string classMethod, Handler handler) {
    Calls()[std::move(classMethod)] = std::move(handler);
}
void Automation::UnregisterCall(std::string_view classMethod) {
    if (auto it = Calls().find(classMethod); it != Calls().end()) Calls().erase(it);
}
bool Automation::HasCall(std::string_view classMethod) { return Calls().find(classMethod) != Calls().end(); }

// A blank line gives an empty string, which RunStream takes as nothing to write; other lines give
// one answer each.
std::string Automation::HandleLine(std::string_view line, Channel channel) {
    size_t first = line.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    // With exceptions off, bad input comes back as a discarded value, which the next line tests.
    json command = json::parse(line.begin(), line.end(), nullptr, /*allow_exceptions=*/false);
    if (command.is_discarded()) return ErrorAnswer("malformed JSON").dump();
    // Indent -1 keeps the answer on one line, and line breaks inside strings are escaped, so a
    // reader can split answers at newlines. The replace handler swaps invalid UTF-8, such as in
    // the text of a file, for a replacement character where dump would otherwise throw.
    return Execute(command, channel).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Failures come back as answers with "ok" false: bad arguments, JSON type errors and other
// standard exceptions from a handler are all caught here.
json Automation::Execute(const json& command, Channel channel) {
    if (!command.is_object()) return ErrorAnswer("a command must be a JSON object");
    json answer;
    auto name = command.find("cmd");
    // The longer key is looked up just when "cmd" is absent; a "cmd" that is not a string is an
    // error and does not fall back.
    if (name == command.end()) name = command.find("command");
    if (name == command.end() || !name->is_string()) {
        answer = ErrorAnswer("missing \"cmd\"");
    } else {
        CommandResult r;
        // Called before dispatch, so the observer also sees commands that fail or are unknown. It
        // stands outside the try, so an exception from it is not turned into an answer.
        if (onCommand) onCommand(name->get<std::string>(), command);
        try {
            r = Dispatch(name->get<std::string>(), command, channel);
        } catch (const BadArgs& e) {
            r = CommandResult::Fail("bad args: " + e.why);
        } catch (const json::exception& e) {
            r = CommandResult::Fail(std::string("bad args: ") + e.what());
        } catch (const std::exception& e) {
            Log::Error(std::string("automation command failed: ") + e.what());
            r = CommandResult::Fail(std::string("failed: ") + e.what());
        }
        if (r.ok) {
            answer = json::object();
            // An object becomes the answer itself, another value goes under "result", and null
            // adds nothing: a handler returning 5 gives {"ok":true,"result":5}.
            if (r.value.is_object()) {
                answer = std::move(r.value);
            } else if (!r.value.is_null()) {
                answer["result"] = std::move(r.value);
            }
            // Set after the handler's fields are moved in, so an "ok" among them cannot override
            // the outcome.
            answer["ok"] = true;
        } else {
            answer = ErrorAnswer(r.error);
        }
    }
    // Echoed unchanged, whatever its JSON type, on success and failure alike, so a caller can
    // match answers to requests. Input that is not an object has no id to return.
    if (auto id = command.find("id"); id != command.end()) answer["id"] = *id;
    return answer;
}

// The flag is tested before each read, so the answer to quit is still written but no further line
// is consumed.
int Automation::RunStream(std::istream& in, const std::function<void(std::string_view)>& writeLine) {
    std::string line;
    while (!quit_ && std::getline(in, line)) {
        std::string answer = HandleLine(line);
        if (!answer.empty()) writeLine(answer);
    }
    return 0;
}

int Automation::RunStream(std::istream& in, std::ostream& out) {
    return RunStream(in, [&out](std::string_view answer) {
        out << answer << '\n';
        // A driver at the other end of a pipe usually waits for the answer before it sends more;
        // left in the buffer, the answer would stall both sides.
        out.flush();
    });
}

// Order decides precedence: built-in names, then registered handlers, then the two kinds of
// failure.
CommandResult Automation::Dispatch(const std::string& name, const json& a, Channel channel) {
    if (name == "frames") return Frames(a);
    if (name == "step") return Step(a);
    if (name == "until") return Until(a);
    if (name == "scene") return SceneInfo(a);
    if (name == "load") return Load(a);
    if (name == "tree") return Tree(a);
    if (name == "inspect") return InspectObject(a);
    if (name == "find") return Find(a);
    if (name == "tap") return Pointer(a, Touch::Tap);
    if (name == "locate") return Pointer(a, Touch::Locate);
    if (name == "press") return Pointer(a, Touch::Press);
    if (name == "release") return Pointer(a, Touch::Release);
    if (name == "key") return Key(a);
    if (name == "text") return TypeText(a);
    // Drops the six characters of the prefix, so "prefs.get" arrives as "get". The view points
    // into name, which outlives the call.
    if (name.starts_with("prefs.")) return Prefs(std::string_view(name).substr(6), a);
    if (name.starts_with("file.")) return File(std::string_view(name).substr(5), a);
    if (name == "audio") return AudioEvents(a);
    if (name == "haptics") return HapticEvents(a);
    if (name == "clock.set") return ClockSet(a);
    if (name == "clock.advance") return ClockAdvance(a);
    if (name == "timescale") return TimeScale(a);
    if (name == "screenshot") return Screenshot(a, channel);
    if (name == "call") return Call(a);
    if (name == "quit") {
        quit_ = true;
        return CommandResult::Ok();
    }
    if (auto it = Commands().find(name); it != Commands().end()) {
        Handler handler = it->second;  // the handler may unregister itself
        return handler(a);
    }
    // Reached when no owner has registered the name, so the caller can tell a known command
    // without its subsystem from a misspelt one.
    for (std::string_view owned : kSubsystemCommands)
        if (name == owned) return CommandResult::Fail(name + ": not available");
    return CommandResult::Fail("unknown command: " + name);
}

void Automation::StepFrames(long count) {
    if (stepping_) return;  // a frame never runs the driver inside itself
    stepping_ = true;
    // The step is the same whatever the real time a frame takes, so a run advances by 1/60 s per
    // frame at 60 fps on a slow or a fast machine.
    float dt = 1.0f / options_.fps;
    // The flag is read before each frame, so a quit raised during a long run ends it early.
    for (long i = 0; i < count && !quit_; ++i) options_.stepFrame(dt);
    stepping_ = false;
}

json Automation::TimeAnswer() const {
    return {{"time", Time::time}, {"realtime", Time::unscaledTime}, {"frame", Time::frameCount}};
}

CommandResult Automation::Frames(const json& a) {
    // Zero is accepted and just reports the current time.
    StepFrames(static_cast<long>(IntegerArg(a, "n", 0, kMaxFrames)));
    return TimeAnswer();
}

CommandResult Automation::Step(const json& a) {
    double seconds = NumberArg(a, "seconds");
    // The range is checked on the double, before the cast to long, where too large a value would
    // be undefined.
    if (seconds < 0 || seconds * options_.fps > kMaxFrames) throw BadArgs{"\"seconds\" is out of range"};
    // Rounds up, so at least the requested time passes: 0.51 s at 60 fps is 30.6 and gives 31
    // frames. The small subtraction absorbs rounding noise, so 30.0000001 still gives 30.
    StepFrames(static_cast<long>(std::ceil(seconds * options_.fps - 1e-6)));
    return TimeAnswer();
}

// Builds one condition from the arguments, then steps a frame at a time until it holds or the time
// runs out. With several given, "scene" wins over "path", and then "active" over "text" over
// "exists".
CommandResult Automation::Until(const json& a) {
    double timeout = OptionalNumber(a, "timeout").value_or(10.0);
    if (timeout < 0 || timeout * options_.fps > kMaxFrames) throw BadArgs{"\"timeout\" is out of range"};

    // The closures hold paths and values, not object pointers, and resolve again on each test,
    // because objects may be created or destroyed between frames.
    std::function<bool()> holds;
    std::string what;
    if (a.contains("scene") && !a["scene"].is_null()) {
        int index = static_cast<int>(
            IntegerArg(a, "scene", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        holds = [index] {
            Scene* s = SceneManager::GetActiveScene();
            return s && s->buildIndex == index && !SceneManager::IsLoading();
        };
        what = "scene " + std::to_string(index);
    } else if (a.contains("path")) {
        std::string path = StringArg(a, "path");
        if (a.contains("active")) {
            bool want = BoolArg(a, "active", true);
            // A missing object counts as inactive, so waiting for "active": false also succeeds
            // once the object is gone.
            holds = [path, want] {
                GameObject* g = ObjectPath::Resolve(path);
                return (g && g->activeInHierarchy()) == want;
            };
            what = path + (want ? " active" : " inactive");
        } else if (a.contains("text")) {
            std::string want = StringArg(a, "text");
            // An object that is missing or has no Text component does not match, even when the
            // wanted text is empty.
            holds = [path, want] {
                GameObject* g = ObjectPath::Resolve(path);
                Text* t = g ? g->GetComponent<Text>() : nullptr;
                return t && t->text == want;
            };
            what = path + " text \"" + want + "\"";
        } else if (a.contains("exists")) {
            bool want = BoolArg(a, "exists", true);
            holds = [path, want] { return (ObjectPath::Resolve(path) != nullptr) == want; };
            what = path + (want ? " exists" : " gone");
        } else {
            throw BadArgs{"\"path\" needs one of \"active\", \"text\", \"exists\""};
        }
    } else {
        throw BadArgs{"needs a condition: \"scene\" or \"path\""};
    }

    // The timeout is counted in game frames, not real time: the default 10 s is 600 frames at 60
    // fps.
    long limit = static_cast<long>(std::ceil(timeout * options_.fps - 1e-6));
    long frames = 0;
    // The condition is tested before the limit, so it may still come true on the last frame
    // allowed, and a timeout of 0 tests it once without stepping.
    while (!holds()) {
        if (frames >= limit || quit_) return CommandResult::Fail("timeout waiting for " + what);
        StepFrames(1);
        ++frames;
    }
    json answer = TimeAnswer();
    answer["frames"] = frames;
    return answer;
}

CommandResult Automation::SceneInfo(const json&) {
    Scene* s = SceneManager::GetActiveScene();
    // Without an active scene the index is -1 and the name empty; that is still a successful
    // answer.
    return json{{"index", s ? s->buildIndex : -1}, {"name", s ? s->name : ""}, {"loading", SceneManager::IsLoading()}};
}

CommandResult Automation::Load(const json& a) {
    int index = static_cast<int>(
        IntegerArg(a, "scene", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (!SceneManager::IsRegistered(index))
        return CommandResult::Fail("no scene with build index " + std::to_string(index));
    SceneManager::LoadSceneImmediate(index);
    // The answer is read from the active scene after loading, not copied from the request;
    // SceneInfo ignores its argument.
    return SceneInfo(a);
}

CommandResult Automation::Tree(const json& a) {
    // Stands for "no depth given"; a caller cannot send it, since the argument starts at 0.
    int depth = -1;
    if (a.contains("depth") && !a["depth"].is_null()) depth = static_cast<int>(IntegerArg(a, "depth", 0, 10000));
    if (auto path = OptionalString(a, "path")) {
        GameObject* g = ObjectPath::Resolve(*path);
        if (!g) return CommandResult::Fail("no object at " + *path);
        return json{{"tree", Inspector::Tree(*g, depth)}};
    }
    json roots = json::array();
    for (GameObject* r : ObjectPath::Roots()) roots.push_back(Inspector::Tree(*r, depth));
    return json{{"roots", std::move(roots)}};
}

CommandResult Automation::InspectObject(const json& a) {
    std::string path = StringArg(a, "path");
    GameObject* g = ObjectPath::Resolve(path);
    if (!g) return CommandResult::Fail("no object at " + path);
    return Inspector::Inspect(*g);
}

CommandResult Automation::Find(const json& a) {
    std::string type = StringArg(a, "component");
    return json{{"objects", Inspector::Find(type, BoolArg(a, "all", false))}};
}

// Serves four commands: a tap is down then up, press and release send one half each, and locate
// works out the point without touching input. The target comes from "path", else "screen", else
// "world".
CommandResult Automation::Pointer(const json& a, Touch touch) {
    Vector2 at;
    if (a.contains("path")) {
        std::string path = StringArg(a, "path");
        GameObject* g = ObjectPath::Resolve(path);
        if (!g) return CommandResult::Fail("no object at " + path);
        if (!g->activeInHierarchy()) return CommandResult::Fail(path + " is not active");
        std::string why;
        auto centre = ScreenLocator::VisibleCentre(*g, &why);
        if (!centre) return CommandResult::Fail(why);
        at = *centre;
    } else if (a.contains("screen")) {
        at = ScreenLocator::FromTopLeft(PointArg(a, "screen"));
    } else if (a.contains("world")) {
        std::string why;
        auto p = ScreenLocator::WorldToCanvas(PointArg(a, "world"), &why);
        if (!p) return CommandResult::Fail(why);
        at = *p;
    } else {
        throw BadArgs{"needs \"path\", \"screen\" or \"world\""};
    }

    // Answers measure y from the top, the reverse of the internal point: on a screen 1080 high, an
    // internal y of 1000 is reported as 80.
    if (touch == Touch::Locate) return json{{"screen", {at.x, Screen::height - at.y}}};
    // Each half goes through a frame so that routing (and whatever reacts to it) happens as it
    // would for a finger.
    if (touch != Touch::Release) {
        Input::PushPointer(PointerKind::Down, at);
        StepFrames(1);
    }
    // A tap takes this branch as well as the one above and so costs two frames.
    if (touch != Touch::Press) {
        Input::PushPointer(PointerKind::Up, at);
        StepFrames(1);
    }
    // For a lone release, the target is the one left by an earlier press. With none, "hit" is
    // null.
    return json{{"hit", PathOrNull(Input::lastPressTarget.get())}, {"screen", {at.x, Screen::height - at.y}}};
}

CommandResult Automation::Key(const json& a) {
    const std::string given = StringArg(a, "key");
    // The window's key names: the press reaches the game as the same key pressed on a keyboard would.
    const SDL_Keycode code = SDL_GetKeyFromName(given.c_str());
    // c_str stops at the first NUL, so a key followed by a NUL and more text would be looked up as
    // the key alone; the second test refuses it.
    if (code == SDLK_UNKNOWN || given.find('\0') != std::string::npos)
        throw BadArgs{"\"key\" is not a key name: " + given};
    // Reading the name back gives SDL's own spelling, so "a" and "A" both reach the game as "A".
    const std::string name = SDL_GetKeyName(code);
    // A whole stroke: released within the same input phase, so no key stays held after the command.
    Input::PushKey(name);
    Input::PushKeyUp(name);
    StepFrames(1);
    return json{{"key", name}};
}

CommandResult Automation::TypeText(const json& a) {
    const std::string text = StringArg(a, "text");
    // JSON can spell a NUL as an escape inside a string, so one can arrive here even though the
    // command itself is plain text.
    if (text.find('\0') != std::string::npos) throw BadArgs{"\"text\" holds a NUL"};
    // As the window hands on typed text: to the focused text field, in the next input phase.
    Input::PushText(text);
    StepFrames(1);
    // Echoes what was sent, which says nothing about whether a field had focus to take it.
    return json{{"text", text}};
}

#ifndef __EMSCRIPTEN__
namespace {
long writesBeforeKill = 0;
// Runs after a preference write and counts down: with 3 set, the third write ends the process.
// SIGKILL cannot be caught, so no destructor, exit handler or buffer flush runs, as in a sudden
// crash.
void KillAtTheChosenWrite() {
    if (--writesBeforeKill == 0) ::kill(::getpid(), SIGKILL);
}
}  // namespace
#endif

CommandResult Automation::Prefs(std::string_view op, const json& a) {
    if (op == "status") {
        return json{{"status", PrefStore::StatusName(PrefStore::SaveState())},
                    {"pending", PrefStore::PendingWrites()},
                    {"open", PrefStore::IsOpen()}};
    }
    if (op == "killAfter") {
#ifdef __EMSCRIPTEN__
        return CommandResult::Fail("prefs.killAfter is not available in this build");
#else
        // The count is stored before the hook is installed, so the first hooked write already sees
        // it. Zero removes the hook and disarms an earlier request.
        writesBeforeKill = static_cast<long>(IntegerArg(a, "writes", 0, 1'000'000));
        PrefStore::SetAfterWriteHook(writesBeforeKill > 0 ? &KillAtTheChosenWrite : nullptr);
        return CommandResult::Ok();
#endif
    }
    if (op == "get") {
        std::string key = StringArg(a, "key");
        auto e = PrefStore::Find(key);
        // A missing key is a successful answer with "exists" false, not an error.
        if (!e) return json{{"exists", false}, {"kind", nullptr}, {"value", nullptr}};
        return json{{"exists", true}, {"kind", PrefStore::KindName(e->kind)}, {"value", EntryValue(*e)}};
    }
    if (op == "set") {
        std::string key = StringArg(a, "key");
        // Each contains adds 0 or 1, so the sum tells none and several apart from exactly one. A
        // null still counts as given here and is then refused by its reader.
        int given = a.contains("int") + a.contains("float") + a.contains("string");
        if (given != 1) throw BadArgs{"needs exactly one of \"int\", \"float\", \"string\""};
        if (a.contains("int")) {
            PrefStore::SetInt(key, static_cast<int>(IntegerArg(a, "int", std::numeric_limits<int>::min(),
                                                               std::numeric_limits<int>::max())));
        } else if (a.contains("float")) {
            double v = NumberArg(a, "float");
            // A finite double can still be too large for a float, 1e39 for example, and converting
            // it would be undefined.
            if (std::fabs(v) > std::numeric_limits<float>::max()) throw BadArgs{"\"float\" is out of range"};
            PrefStore::SetFloat(key, static_cast<float>(v));
        } else {
            PrefStore::SetString(key, StringArg(a, "string"));
        }
        return CommandResult::Ok();
    }
    if (op == "delete") {
        std::string key = StringArg(a, "key");
        // Asked before the delete, since afterwards the answer could no longer tell whether the
        // key had been there.
        bool existed = PrefStore::HasKey(key);
        PrefStore::DeleteKey(key);
        return json{{"deleted", existed}};
    }
    if (op == "clear") {
        PrefStore::DeleteAll();
        return CommandResult::Ok();
    }
    if (op == "dump") {
        json all = json::object();
        for (const auto& e : PrefStore::Dump())
            all[e.key] = {{"kind", PrefStore::KindName(e.kind)}, {"value", EntryValue(e)}};
        return json{{"prefs", std::move(all)}};
    }
    return CommandResult::Fail("unknown command: prefs." + std::string(op));
}

CommandResult Automation::File(std::string_view op, const json& a) {
    // The operation is checked before the path, so a misspelt one is reported as such even when
    // "path" is missing too.
    if (op != "read" && op != "write" && op != "exists" && op != "delete")
        return CommandResult::Fail("unknown command: file." + std::string(op));
    FileRef ref = FileArg(a);
    if (op == "exists") return json{{"exists", Files::Exists(ref.root, ref.relative)}};
    if (op == "read") {
        auto text = Files::ReadAll(ref.root, ref.relative);
        if (!text) return CommandResult::Fail("cannot read " + StringArg(a, "path"));
        return json{{"text", std::move(*text)}};
    }
    // From here on just write and delete remain, and both change files, so the content root is
    // turned away once for the two.
    if (ref.root != Files::Root::Persistent) return CommandResult::Fail("content is read-only");
    if (op == "write") {
        std::string text = StringArg(a, "text");
        if (!Files::WriteAll(ref.root, ref.relative, text))
            return CommandResult::Fail("cannot write " + StringArg(a, "path"));
        return CommandResult::Ok();
    }
    bool existed = Files::Exists(ref.root, ref.relative);
    // Deleting a file that is not there succeeds with "deleted" false; failure is kept for a file
    // that exists and could not be removed.
    if (existed && !Files::Delete(ref.root, ref.relative))
        return CommandResult::Fail("cannot delete " + StringArg(a, "path"));
    return json{{"deleted", existed}};
}

CommandResult Automation::AudioEvents(const json& a) {
    json events = json::array();
    for (const AudioEvent& e : Audio::Events(SinceArg(a)))
        events.push_back(
            {{"seq", e.seq}, {"kind", AudioEventKindName(e.kind)}, {"name", e.name}, {"volume", e.volume}});
    return json{{"events", std::move(events)}};
}

CommandResult Automation::HapticEvents(const json& a) {
    json events = json::array();
    for (const HapticEvent& e : Haptics::Events(SinceArg(a))) events.push_back({{"seq", e.seq}, {"preset", e.preset}});
    return json{{"events", std::move(events)}};
}

CommandResult Automation::ClockSet(const json& a) {
    std::string text = StringArg(a, "local");
    auto when = Clock::ParseIso(text);
    if (!when) throw BadArgs{"\"local\" must be an ISO time like 2026-12-23T09:00:00"};
    Clock::Set(*when);
    // Reports the time read back from the clock rather than the text that was sent.
    return json{{"local", Clock::Format(Clock::Now())}};
}

CommandResult Automation::ClockAdvance(const json& a) {
    // Absent or null parts count as 0. Negative amounts are accepted, and the limits fit in an
    // int, so the cast loses nothing.
    auto part = [&](const char* key) {
        if (!a.contains(key) || a[key].is_null()) return 0;
        return static_cast<int>(IntegerArg(a, key, -1'000'000'000, 1'000'000'000));
    };
    int hours = part("hours"), minutes = part("minutes"), seconds = part("seconds");
    Clock::AdvanceBy(hours, minutes, seconds);
    return json{{"local", Clock::Format(Clock::Now())}};
}

CommandResult Automation::TimeScale(const json& a) {
    // Extension: {"value": x} sets it (a test's way to pause); without it the current scale is read.
    if (auto v = OptionalNumber(a, "value")) {
        if (*v < 0 || *v > 100) throw BadArgs{"\"value\" must be between 0 and 100"};
        Time::timeScale = static_cast<float>(*v);
    }
    return json{{"value", Time::timeScale}};
}

CommandResult Automation::Screenshot(const json& a, Channel channel) {
    std::string out = StringArg(a, "out");
    // Width and height default separately, so giving one alone keeps the screen's value for the
    // other and changes the proportions.
    int width = Screen::width, height = Screen::height;
    if (a.contains("width") && !a["width"].is_null()) width = static_cast<int>(IntegerArg(a, "width", 1, 8192));
    if (a.contains("height") && !a["height"].is_null()) height = static_cast<int>(IntegerArg(a, "height", 1, 8192));

    std::string file;
    constexpr std::string_view kPersistent = "persistent:";
    if (out.starts_with(kPersistent)) {
        auto resolved = Files::Resolve(Files::Root::Persistent, std::string_view(out).substr(kPersistent.size()));
        if (!resolved) throw BadArgs{"unsafe path: " + out};
        // Makes sure the data folder itself exists before the image is saved; subfolders named in
        // the path are not created here.
        Files::CreateFolder(Files::PersistentPath());
        file = *resolved;
    } else if (channel == Channel::Trusted) {
        // A NUL would cut the path short wherever it is passed on as a C string.
        if (out.empty() || out.find('\0') != std::string::npos) throw BadArgs{"\"out\" must be a file path"};
        file = out;
    } else {
        // Anyone on this machine can reach the port: keep what it writes inside the data folder.
        return CommandResult::Fail("over the network, \"out\" must be a persistent: path");
    }
    std::string why;
    if (!ScreenCapture::Save(file, width, height, why)) return CommandResult::Fail("screenshot failed: " + why);
    // Gives the resolved file path, so a caller that sent a persistent: path learns where the
    // image went.
    return json{{"out", file}, {"width", width}, {"height", height}};
}

CommandResult Automation::Call(const json& a) {
    std::string component = StringArg(a, "component");
    std::string method = StringArg(a, "method");
    std::string key = component + "." + method;
    auto it = Calls().find(key);
    if (it == Calls().end()) return CommandResult::Fail("no debug operation " + key);
    // Copied for the same reason as in Dispatch: erasing the map entry would destroy the function
    // while it runs.
    Handler handler = it->second;
    // Handlers get null when no arguments were sent, so they need to accept it.
    json args = a.contains("args") ? a["args"] : json(nullptr);
    CommandResult r = handler(args);
    if (!r.ok) return r;
    // Wrapped here so that an object stays under "result"; returned bare, Execute would spread its
    // fields over the answer itself.
    return json{{"result", std::move(r.value)}};
}
