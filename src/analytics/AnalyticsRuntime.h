#pragma once
#include <memory>
#include <string>

class AnalyticsUploader;

// Wires the analytics parts into the run: the driver's `analytics` command, and the uploader when
// a collector URL is set ("analytics_collector_url" in the settings).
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
};
