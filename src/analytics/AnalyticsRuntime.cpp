#include "analytics/AnalyticsRuntime.h"

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsOutbox.h"
#include "analytics/AnalyticsUploader.h"
#include "engine/automation/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Settings.h"

namespace {
bool running = false;
bool hookInstalled = false;
std::string apiKey;
std::unique_ptr<AnalyticsUploader> activeUploader;
}  // namespace

void AnalyticsRuntime::RegisterAutomation() {
    Automation::RegisterCommand("analytics", [](const nlohmann::json& args) -> CommandResult {
        uint64_t since = 0;
        if (args.contains("since")) {
            if (!args["since"].is_number_integer() || args["since"].get<long long>() < 0)
                return CommandResult::Fail("since must be a sequence number");
            since = args["since"].get<uint64_t>();
        }
        nlohmann::json events = nlohmann::json::array();
        for (const auto& r : AnalyticsOutbox::Instance().Reports(since))
            events.push_back(
                {{"seq", r.seq}, {"service", r.service}, {"kind", r.kind}, {"name", r.name}, {"params", r.params}});
        return CommandResult::Ok({{"events", std::move(events)},
                                  {"pending", AnalyticsOutbox::Instance().PendingCount()},
                                  {"persistent", AnalyticsOutbox::Instance().persistent()}});
    });
}

void AnalyticsRuntime::Start() {
    if (running) return;
    running = true;
    RegisterAutomation();
    AnalyticsOutbox::Instance();
    if (apiKey.empty()) apiKey = Settings::GetString("analytics_api_key");
    std::string url = Settings::GetString("analytics_collector_url");
    if (!url.empty()) {
        AnalyticsUploader::Config config;
        config.url = url;
        config.apiKey = apiKey;
        activeUploader = std::make_unique<AnalyticsUploader>(AnalyticsOutbox::Instance(), config);
        Log::Info("analytics: uploading to the configured collector");
    }
    if (!hookInstalled) {
        hookInstalled = true;
        Engine::AddPhaseHook(Engine::Phase::FrameEnd, [] {
            AnalyticsOutbox::Instance().EndFrame();
            if (activeUploader) activeUploader->Update(Time::realtimeSinceStartup);
        });
    }
}

void AnalyticsRuntime::Stop() {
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

AnalyticsUploader* AnalyticsRuntime::uploader() { return activeUploader.get(); }
