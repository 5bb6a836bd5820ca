#pragma once
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/automation/CommandResult.h"

// The JSON-lines automation driver: one command object per line in, exactly one answer object per
// line out, in order. A command is {"cmd": name, ...arguments} ("command" is accepted for "cmd");
// an "id" given with a command is echoed in its answer. Blank lines are skipped.
//
// The driver advances the game itself: commands that need time to pass (frames, step, until, tap)
// call the frame stepper it was built with, one frame of 1/fps real seconds at a time.
class Automation {
public:
    using Handler = std::function<CommandResult(const nlohmann::json& args)>;
    using Stepper = std::function<void(float realSeconds)>;

    // Where the commands come from. Only a trusted channel (standard input, in-process) may name
    // arbitrary files for screenshots; the network channel is kept to the data folder.
    enum class Channel { Trusted, Network };

    struct Options {
        float fps = 60;
        // Runs one whole frame; empty means StepHeadless.
        Stepper stepFrame;
    };

    Automation();
    explicit Automation(Options options);

    // Answers one line (without its newline); empty when the line was blank.
    std::string HandleLine(std::string_view line, Channel channel = Channel::Trusted);
    // Runs one parsed command and returns the whole answer object.
    nlohmann::json Execute(const nlohmann::json& command, Channel channel = Channel::Trusted);
    // Reads lines until end of input or `quit`, handing each answer line (without its newline) to
    // `writeLine`; returns the process exit code.
    int RunStream(std::istream& in, const std::function<void(std::string_view)>& writeLine);
    int RunStream(std::istream& in, std::ostream& out);

    bool QuitRequested() const { return quit_; }
    float Fps() const { return options_.fps; }

    // Commands added by game subsystems (analytics, ads, store...). A handler's arguments are the
    // whole command object. Registering a name again replaces the handler.
    static void RegisterCommand(std::string name, Handler handler);
    static void UnregisterCommand(std::string_view name);
    // Debug operations reached by {"cmd":"call","component":"Class","method":"Method","args":...};
    // `classMethod` is "Class.Method" and the handler gets `args` (null when absent). Its answer is
    // reported under "result".
    static void RegisterCall(std::string classMethod, Handler handler);
    static void UnregisterCall(std::string_view classMethod);
    static bool HasCall(std::string_view classMethod);

    // Replays: sees each well-formed command just before it runs (the recorder keeps the ones that
    // change the game).
    static inline std::function<void(const std::string& name, const nlohmann::json& command)> onCommand;

    // One headless frame: the simulated clock moves with real time, HTTP results are picked up,
    // then the engine runs its frame.
    static void StepHeadless(float realSeconds);

private:
    CommandResult Dispatch(const std::string& name, const nlohmann::json& args, Channel channel);
    void StepFrames(long count);

    CommandResult Frames(const nlohmann::json& a);
    CommandResult Step(const nlohmann::json& a);
    CommandResult Until(const nlohmann::json& a);
    CommandResult SceneInfo(const nlohmann::json& a);
    CommandResult Load(const nlohmann::json& a);
    CommandResult Tree(const nlohmann::json& a);
    CommandResult InspectObject(const nlohmann::json& a);
    CommandResult Find(const nlohmann::json& a);
    enum class Touch { Tap, Press, Release, Locate };
    CommandResult Pointer(const nlohmann::json& a, Touch touch);
    CommandResult Key(const nlohmann::json& a);
    CommandResult TypeText(const nlohmann::json& a);
    CommandResult Prefs(std::string_view op, const nlohmann::json& a);
    CommandResult File(std::string_view op, const nlohmann::json& a);
    CommandResult AudioEvents(const nlohmann::json& a);
    CommandResult HapticEvents(const nlohmann::json& a);
    CommandResult ClockSet(const nlohmann::json& a);
    CommandResult ClockAdvance(const nlohmann::json& a);
    CommandResult TimeScale(const nlohmann::json& a);
    CommandResult Screenshot(const nlohmann::json& a, Channel channel);
    CommandResult Call(const nlohmann::json& a);

    nlohmann::json TimeAnswer() const;

    Options options_;
    bool quit_ = false;
    bool stepping_ = false;
};
