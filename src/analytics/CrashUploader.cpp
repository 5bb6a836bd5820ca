/*
 * Works through the report files of the data folder with a small queue of names. Start prunes the
 * folder, queues what has no sent mark and hooks SendNext to the end of the frame; SendNext posts
 * one report, and OnAnswer marks it sent or leaves it for a later Start. The folder is the lasting
 * record, while the queue and the request id live only for the run, so Stop can drop them without
 * losing a report.
 */
#include "analytics/CrashUploader.h"

#include <algorithm>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>

#include "analytics/AnalyticsManager.h"
#include "engine/automation/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/BuildId.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/Files.h"
#include "engine/platform/Http.h"
#include "engine/platform/Settings.h"
#include "engine/platform/ZipWriter.h"

namespace {
constexpr size_t kKeepPerKind = 20;
constexpr double kTimeoutSeconds = 60;
// What a crash report took along, as CrashReporter names them.
constexpr const char* kAttachments[] = {"-replay-old.bin", "-replay.bin"};

bool running = false;
bool hooked = false;
std::deque<std::string> queue;
// Only the name shown by the "reports" command; whether an upload runs is decided by `request`,
// where 0 means none.
std::string inFlight;
Http::RequestId request = 0;

std::string Folder() { return Files::PersistentPath(); }
std::string PathOf(const std::string& name) { return Folder() + "/" + name; }

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
bool IsCrashReport(const std::string& name) {
    return name.starts_with(CrashReporter::kPrefix) && EndsWith(name, ".txt");
}
bool IsProblemReport(const std::string& name) {
    return name.starts_with(CrashUploader::kProblemPrefix) && EndsWith(name, ".zip");
}
// Cuts the four characters of ".txt", so a crash report's replays are found as the same stem plus
// a suffix from kAttachments.
std::string Stem(const std::string& name) { return name.substr(0, name.size() - 4); }
bool IsSent(const std::string& name) { return Files::Exists(PathOf(name) + CrashUploader::kSentSuffix); }

// Report names of one kind, oldest first (their names hold the time).
std::vector<std::string> Reports(bool (*kind)(const std::string&)) {
    std::vector<std::string> out;
    // The sent marks lie in the same folder but end in ".sent", so neither kind takes them for
    // reports.
    for (const std::string& name : Files::ListFolder(Folder()))
        if (kind(name)) out.push_back(name);
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        // Shorter names go first, so a number with fewer digits comes before a longer one: 999
        // before 1000, which plain text order would reverse.
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return out;
}

void Remove(const std::string& name) {
    Files::Delete(PathOf(name));
    Files::Delete(PathOf(name) + CrashUploader::kSentSuffix);
    if (IsCrashReport(name))
        for (const char* suffix : kAttachments) Files::Delete(PathOf(Stem(name) + suffix));
}

// A crash loop must not fill the disk: the oldest go first, sent ones before unsent ones.
void Prune(bool (*kind)(const std::string&)) {
    std::vector<std::string> all = Reports(kind);
    // Also keeps the unsigned subtraction in the loop below from wrapping round.
    if (all.size() <= kKeepPerKind) return;
    // Stable, so both groups stay oldest first. With 23 reports, 5 of them sent, the 3 oldest sent
    // ones go; with 2 sent, both go and then the oldest unsent one.
    std::stable_partition(all.begin(), all.end(), [](const std::string& n) { return IsSent(n); });
    for (size_t i = 0; i < all.size() - kKeepPerKind; ++i) Remove(all[i]);
}

// A problem report is a zip already and is posted as it is. A crash report is zipped here with the
// replays that can be read; a missing replay is left out, but without the text there is no body.
std::optional<std::string> Body(const std::string& name) {
    if (IsProblemReport(name)) return Files::ReadAll(PathOf(name));
    auto report = Files::ReadAll(PathOf(name));
    if (!report) return std::nullopt;
    ZipWriter zip;
    zip.Add(name, *report);
    for (const char* suffix : kAttachments) {
        const std::string attachment = Stem(name) + suffix;
        if (auto bytes = Files::ReadAll(PathOf(attachment))) zip.Add(attachment, *bytes);
    }
    return zip.Finish();
}

void OnAnswer(const std::string& name, const HttpResult& result) {
    // Cleared on failure too, so the next frame can go on with the rest of the queue; the failed
    // name is not put back.
    request = 0;
    inFlight.clear();
    if (!result.ok) {
        Log::Warning("crash collector: " + name + " not taken (" +
                     (result.status ? "status " + std::to_string(result.status) : result.error) +
                     "); kept for the next start");
        return;
    }
    // The mark comes before the deletion: if it cannot be written, the report still counts as
    // waiting and keeps its replays for another try.
    if (!Files::WriteAll(PathOf(name) + CrashUploader::kSentSuffix, "")) return;
    // The collector has the replays now; the text stays as a note of what happened.
    if (IsCrashReport(name))
        for (const char* suffix : kAttachments) Files::Delete(PathOf(Stem(name) + suffix));
    Log::Info("crash collector: sent " + name);
}

void SendNext() {
    if (!running || request || queue.empty()) return;
    const std::string url = Settings::GetString("crash_collector_url");
    // Asked before the name is taken off the queue, so a report held back by the setting or by
    // consent stays in line.
    if (url.empty() || !CrashUploadAllowed()) return;
    const std::string name = queue.front();
    queue.pop_front();
    if (IsSent(name)) return;
    auto body = Body(name);
    // An unreadable report leaves the queue for this run, and the next frame tries the one after
    // it.
    if (!body) return;
    inFlight = name;
    Http::Headers headers{{"X-Tilecafe-Report", IsCrashReport(name) ? "crash" : "problem"},
                          {"X-Tilecafe-Build", BuildId::Get()},
                          {"X-Tilecafe-Name", name}};
    request = Http::Post(
        url, std::move(*body), "application/zip", headers, kTimeoutSeconds,
        [name](const HttpResult& r) { OnAnswer(name, r); }, Http::Traffic::Outgoing);
}

nlohmann::json Names(const std::vector<std::string>& names) { return nlohmann::json(names); }
}  // namespace

bool CrashUploadAllowed() { return AnalyticsManager::IsRecording(); }

void CrashUploader::Start() {
    if (running) return;
    running = true;
    // Pruning comes before Waiting, so that no deleted report gets into the queue.
    Prune(IsCrashReport);
    Prune(IsProblemReport);
    // Chooses the wording of the log line only; SendNext asks again for each report.
    const bool allowed = CrashUploadAllowed() && !Settings::GetString("crash_collector_url").empty();
    for (const std::string& name : Waiting()) {
        if (IsCrashReport(name))
            Log::Warning("the last run crashed: " + name +
                         (allowed ? " goes to the crash collector" : " is kept here"));
        queue.push_back(name);
    }
    // The hook is added once and stays after Stop; `running` keeps SendNext idle until the next
    // Start.
    if (!hooked) {
        hooked = true;
        Engine::AddPhaseHook(Engine::Phase::FrameEnd, [] { SendNext(); });
    }
    Automation::RegisterCommand("reports", [](const nlohmann::json&) -> CommandResult {
        return nlohmann::json{{"waiting", Names(Waiting())},
                              {"sent", Names(Sent())},
                              {"uploading", inFlight.empty() ? nlohmann::json(nullptr) : nlohmann::json(inFlight)},
                              {"allowed", CrashUploadAllowed()}};
    });
}

// The cancelled report has no sent mark, so the next Start finds it in the folder again.
void CrashUploader::Stop() {
    if (request) Http::Cancel(request);
    request = 0;
    inFlight.clear();
    queue.clear();
    running = false;
}

void CrashUploader::Queue(const std::string& name) {
    if (std::find(queue.begin(), queue.end(), name) == queue.end()) queue.push_back(name);
}

// Crash reports come before problem reports; the order by age holds within each kind. This is also
// the order in which Start queues them.
std::vector<std::string> CrashUploader::Waiting() {
    std::vector<std::string> out;
    for (auto kind : {IsCrashReport, IsProblemReport})
        for (const std::string& name : Reports(kind))
            if (!IsSent(name)) out.push_back(name);
    return out;
}

std::vector<std::string> CrashUploader::Sent() {
    std::vector<std::string> out;
    for (auto kind : {IsCrashReport, IsProblemReport})
        for (const std::string& name : Reports(kind))
            if (IsSent(name)) out.push_back(name);
    return out;
}

bool CrashUploader::Uploading() { return request != 0; }
