#pragma once
#include <string>
#include <vector>

// Whether crash reports and problem reports may leave the device: the one place that decides. They
// go with the analytics recording switch the player's privacy choice drives; asked at each send, so a
// yes given later in the run sends what waits.
bool CrashUploadAllowed();

// Sends the reports in the data folder to the studio's crash collector ("crash_collector_url"): at
// start-up every report not sent yet (a crash report with the replay files it took along, zipped
// together), and a problem report as soon as it is saved. One upload at a time on the engine's HTTP
// worker; a report is marked sent (an empty "<name>.sent" beside it) once the collector answers 2xx,
// and kept for the next start otherwise. Without consent or without a collector nothing leaves and
// nothing is offered: the reports stay on the device for a tester to attach by hand.
class CrashUploader {
public:
    // Scans the data folder (and prunes it to the newest 20 reports of each kind) and starts sending.
    static void Start();
    static void Stop();
    // A report just written into the data folder (its name).
    static void Queue(const std::string& name);

    // Report names in the data folder, oldest first: those not sent yet, and those sent.
    static std::vector<std::string> Waiting();
    static std::vector<std::string> Sent();
    static bool Uploading();

    static constexpr const char* kSentSuffix = ".sent";
    static constexpr const char* kProblemPrefix = "report-";
};
