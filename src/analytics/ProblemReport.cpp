/*
 * Gathers the state of the running game into one zip and hands its name to CrashUploader. The text
 * comes first, then the screenshot, the replay files and the log, all held in memory until a
 * single write at the end. Parts that are empty or unreadable are left out, and only a failed
 * write of the zip makes Save return nothing.
 */
#include "analytics/ProblemReport.h"

#include "analytics/CrashUploader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/BuildId.h"
#include "engine/platform/Clock.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/Files.h"
#include "engine/platform/ZipWriter.h"
#include "engine/replay/ReplayRecorder.h"

namespace {
// "report-20261223-091500": the device clock's local reading; a second report in that second gets "-2".
std::string FreeName() {
    const DateTime now = Clock::Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second());
    std::string base = std::string(CrashUploader::kProblemPrefix) + stamp;
    std::string name = base + ".zip";
    // Each turn tests the name made by the turn before: with the plain name and "-2" taken, the
    // next one tried is "-3".
    for (int n = 2; Files::Exists(Files::PersistentPath() + "/" + name) && n < 100; ++n)
        name = base + "-" + std::to_string(n) + ".zip";
    return name;
}

// Drops the folders, so a replay file lies at the top of the zip; a path without a slash is
// returned whole.
std::string FileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

std::optional<std::string> ProblemReport::Save(const Contents& contents) {
    const std::string name = FreeName();
    const std::string context = CrashReporter::ContextText();
    const Scene* scene = SceneManager::GetActiveScene();
    std::string text = "Tile Café problem report\n";
    text += "build: " + BuildId::Get() + "\n";
    text += "time: " + Clock::FormatSaved(Clock::Now()) + "\n";
    // Without an active scene the line reads "none"; otherwise it holds the build index and the
    // name.
    text += "active scene: " + (scene ? std::to_string(scene->buildIndex) + " " + scene->name : std::string("none")) +
            "\n";
    // The crash reporter's lines: the seed and what else the game noted.
    for (size_t at = 0, end; at < context.size(); at = end + 1) {
        end = context.find('\n', at);
        // The last line may lack its line break; `end` then stands at the end of the text, and
        // `at` moves past it and stops the loop.
        if (end == std::string::npos) end = context.size();
        const std::string line = context.substr(at, end - at);
        // The "scene:" line is skipped because the active scene was written above, read from
        // SceneManager at this moment.
        if (!line.empty() && !line.starts_with("scene:")) text += line + "\n";
    }
    text += "topic: " + contents.topic + "\n\n" + contents.text + "\n";

    // What the player saw up to now is in the ring's files once they are flushed.
    ReplayRecorder::Flush();
    ZipWriter zip(Clock::Now().UnixSeconds());
    zip.Add("report.txt", text);
    if (!contents.screenshotPng.empty()) zip.Add("screenshot.png", contents.screenshotPng);
    for (const std::string& path : ReplayRecorder::RingFiles())
        if (auto bytes = Files::ReadAll(path)) zip.Add(FileName(path), *bytes);
    std::string log;
    for (const std::string& line : Log::History()) log += line + "\n";
    zip.Add("log.txt", log);

    const std::string path = Files::PersistentPath() + "/" + name;
    if (!Files::WriteAll(path, zip.Finish())) {
        Log::Error("problem report: cannot write " + name);
        return std::nullopt;
    }
    Log::Info("problem report: saved " + name);
    // Queued only once the file is complete, since the uploader reads it from the data folder by
    // this name. The caller gets the full path instead, whether or not the report is ever sent.
    CrashUploader::Queue(name);
    return path;
}
