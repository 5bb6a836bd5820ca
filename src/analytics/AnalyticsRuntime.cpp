/*
 * Holds the process-wide state of analytics: the running flag, the API key and the one uploader,
 * which exists only when a collector URL is set. Start registers the automation commands and adds
 * a frame-end hook that advances the session clock, closes the outbox's frame and then drives the
 * uploader, in that order. Stop drops the uploader but leaves the hook in place, which is why the
 * hook tests for an uploader each time. A request to delete data is stored as a batch in the
 * outbox and so takes the same road to the collector as the reports.
 */
#include "analytics/AnalyticsRuntime.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsBuildInfo.h"
#include "analytics/AnalyticsFormat.h"
#include "analytics/AnalyticsIdentity.h"
#include "analytics/AnalyticsOutbox.h"
#include "analytics/AnalyticsUploader.h"
#include "analytics/Gzip.h"
#include "analytics/Uuid.h"
#include "engine/automation/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Settings.h"

namespace {
bool running = false;
// Stays true through Stop, because the hook is not taken out; a second hook after a restart would
// end the outbox's frame twice.
bool hookInstalled = false;
// Copied into the uploader's config by Start, so a key has to be set before Start to reach that
// uploader.
std::string apiKey;
std::unique_ptr<AnalyticsUploader> activeUploader;

// Monotonic seconds from an arbitrary origin: only differences mean anything, and a change of the
// device clock does not move them.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// JSON null without an uploader. The counts live in the uploader, so they begin at zero again
// after Stop and Start.
nlohmann::json UploaderState() {
    if (!activeUploader) return nullptr;
    const AnalyticsUploader& u = *activeUploader;
    return {{"sent", u.sentBatches()},
            {"failures", u.failures()},
            {"in_flight", u.inFlight()},
            {"next_attempt", u.nextAttempt()},
            {"dropped_batches", u.droppedBatches()},
            {"dropped_reports", u.droppedReports()},
            {"rejected_reports", u.rejectedReports()},
            {"deletions_sent", u.deletionsSent()}};
}
}  // namespace

void AnalyticsRuntime::RegisterAutomation() {
    Automation::RegisterCommand("analytics", [](const nlohmann::json& args) -> CommandResult {
        uint64_t since = 0;
        if (args.contains("since")) {
            // The sign is tested before the unsigned read below, where -1 would turn into a huge
            // sequence number.
            if (!args["since"].is_number_integer() || args["since"].get<long long>() < 0)
                return CommandResult::Fail("since must be a sequence number");
            since = args["since"].get<uint64_t>();
        }
        if (args.contains("recording")) {
            if (!args["recording"].is_boolean()) return CommandResult::Fail("recording must be true or false");
            // Switched before the answer is put together, so the reply's "recording" already shows
            // the new state.
            SetRecording(args["recording"].get<bool>());
        }
        nlohmann::json events = nlohmann::json::array();
        for (const auto& r : AnalyticsOutbox::Instance().Reports(since))
            events.push_back(
                {{"seq", r.seq}, {"service", r.service}, {"kind", r.kind}, {"name", r.name}, {"params", r.params}});
        return CommandResult::Ok({{"events", std::move(events)},
                                  {"pending", AnalyticsOutbox::Instance().PendingCount()},
                                  {"persistent", AnalyticsOutbox::Instance().persistent()},
                                  {"install_id", InstallId()},
                                  {"session_id", SessionId()},
                                  {"recording", recording()},
                                  {"batches", AnalyticsOutbox::Instance().StoredBatches()},
                                  {"uploader", UploaderState()}});
    });
    // The app in the background for `seconds` of device time: no frames run and the device clock
    // moves on, as when the player switches away and comes back.
    Automation::RegisterCommand("analytics.background", [](const nlohmann::json& args) -> CommandResult {
        if (!args.contains("seconds") || !args["seconds"].is_number() || args["seconds"].get<double>() < 0 ||
            args["seconds"].get<double>() > 1e8)
            return CommandResult::Fail("seconds must be a number of seconds");
        // The limit of 1e8 keeps this cast inside an int; a fraction is cut, so 1.9 becomes 1.
        const int seconds = static_cast<int>(args["seconds"].get<double>());
        // The clock has to move between the two calls: with 600 seconds the identity is told of a
        // return 600 seconds after the leaving.
        AnalyticsIdentity::EnterBackground(Clock::UtcNow().UnixSeconds());
        Clock::AdvanceBy(0, 0, seconds);
        AnalyticsIdentity::EnterForeground(Clock::UtcNow().UnixSeconds());
        return CommandResult::Ok({{"session_id", SessionId()}, {"local", Clock::Format(Clock::Now())}});
    });
    Automation::RegisterCommand("analytics.delete", [](const nlohmann::json&) -> CommandResult {
        DeleteMyData();
        return CommandResult::Ok({{"install_id", InstallId()}});
    });
}

void AnalyticsRuntime::Start() {
    if (running) return;
    running = true;
    RegisterAutomation();
    AnalyticsOutbox::Instance();
    // A key given through SetApiKey wins over the setting.
    if (apiKey.empty()) apiKey = Settings::GetString("analytics_api_key");
    std::string url = Settings::GetString("analytics_collector_url");
    if (!url.empty()) {
        AnalyticsUploader::Config config;
        config.url = url;
        config.apiKey = apiKey;
        config.format = ConfiguredAnalyticsFormat();
        activeUploader = std::make_unique<AnalyticsUploader>(AnalyticsOutbox::Instance(), config);
        Log::Info(std::string("analytics: uploading to the configured collector (") + ToString(config.format) + ")");
    }
    if (!hookInstalled) {
        hookInstalled = true;
        Engine::AddPhaseHook(Engine::Phase::FrameEnd, [] {
            AnalyticsIdentity::FrameAt(SteadySeconds());
            AnalyticsOutbox::Instance().EndFrame();
            if (activeUploader) activeUploader->Update(Time::realtimeSinceStartup);
        });
    }
}

void AnalyticsRuntime::Stop() {
    // The uploader's destructor cancels a request in flight, so no answer can reach a destroyed
    // uploader.
    activeUploader.reset();
    // The last frame's reports reach the disk before the run ends.
    AnalyticsOutbox::Instance().EndFrame();
    running = false;
}

bool AnalyticsRuntime::started() { return running; }

void AnalyticsRuntime::SetApiKey(const std::string& key) { apiKey = key; }

void AnalyticsRuntime::RequestFlush() {
    if (activeUploader) activeUploader->RequestFlush();
}

// Borrowed: null without a collector URL, and not to be kept past Stop.
AnalyticsUploader* AnalyticsRuntime::uploader() { return activeUploader.get(); }

std::string AnalyticsRuntime::InstallId() { return AnalyticsIdentity::InstallId(); }

std::string AnalyticsRuntime::NewInstallId() { return AnalyticsIdentity::NewInstallId(); }

std::string AnalyticsRuntime::SessionId() { return AnalyticsIdentity::SessionId(); }

void AnalyticsRuntime::SetRecording(bool on) { AnalyticsOutbox::Instance().SetRecording(on); }

bool AnalyticsRuntime::recording() { return AnalyticsOutbox::Instance().recording(); }

void AnalyticsRuntime::DeleteMyData() {
    AnalyticsOutbox& outbox = AnalyticsOutbox::Instance();
    // Taken before the new install id is made below, since the request has to name the install
    // whose data is to go.
    const AnalyticsOrigin origin{AnalyticsIdentity::InstallId(), AnalyticsBuildInfo::version(),
                                 AnalyticsBuildInfo::build()};
    // Emptied before the request is stored; the other way round would wipe the request too.
    outbox.Clear();
    const AnalyticsFormat format = ConfiguredAnalyticsFormat();
    AnalyticsOutbox::Batch request;
    request.uid = Uuid::NewV4();
    request.kind = "delete";
    request.format = ToString(format);
    const std::string body = AnalyticsBatch::DeleteRequest(format, origin, request.uid, Clock::UtcNow().UnixSeconds());
    request.rawBytes = static_cast<long long>(body.size());
    request.body = Gzip::Compress(body);
    // The empty list says that the request covers no report rows.
    if (!outbox.StoreBatch(request, {})) Log::Error("analytics: the request to delete the install's data was not kept");
    AnalyticsIdentity::NewInstallId();
    // Makes the request due at the next update instead of after the usual interval, unless a
    // back-off is running.
    RequestFlush();
}
