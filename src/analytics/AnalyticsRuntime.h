#pragma once
#include <memory>
#include <string>

class AnalyticsUploader;

// Wires the analytics parts into the run: the driver's `analytics` commands, the session clock, and
// the uploader when a collector URL is set ("analytics_collector_url", format "analytics_format").
//
// Also the two switches the privacy layer builds on: recording (on by default; while off nothing is
// recorded, logged or uploaded, except requests to delete), and DeleteMyData.
class AnalyticsRuntime {
public:
    // Idempotent; called by the first scene.
    static void Start();
    static void Stop();
    static bool started();
    static void SetApiKey(const std::string& key);
    static void RequestFlush();
    static AnalyticsUploader* uploader();
    static void RegisterAutomation();

    static std::string InstallId();
    static std::string NewInstallId();
    static std::string SessionId();

    static void SetRecording(bool on);
    static bool recording();
    // Empties the outbox and the readable log, queues one request for the collector to delete what it
    // holds for the current install (kept until the collector answers it, sent even while recording is
    // off), then starts a new install id.
    static void DeleteMyData();
};
