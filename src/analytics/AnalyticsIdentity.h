#pragma once
#include <cstdint>
#include <string>

// Who and when a report belongs to: the install id (a random UUID made once and saved under its own
// key, so it survives the start screen's wipe of a new player's leftovers) and the session id (a new
// one at every cold start and after 30 minutes away). The privacy layer reads the install id and
// starts a new one when the player's data is deleted.
class AnalyticsIdentity {
public:
    static constexpr const char* kInstallIdKey = "analytics_install_id";
    static constexpr int64_t kSessionTimeout = 30 * 60;  // seconds away that end a session

    // Made and saved on first use; a saved text that is not a UUID (a tampered save) is replaced.
    static std::string InstallId();
    // Saves a fresh install id (and starts a new session); reports queued so far keep the old one.
    static std::string NewInstallId();

    static const std::string& SessionId();
    static void NewSession();
    // Sessions started in this run, the first included.
    static int sessionsStarted();

    // The app left the screen / came back (device UTC seconds). Back after kSessionTimeout or more
    // is a new session.
    static void EnterBackground(int64_t nowUtc);
    static void EnterForeground(int64_t nowUtc);
    // A frame ran at `steadySeconds` of a monotonic clock. No frames for kSessionTimeout (a hidden
    // window or browser tab, a process the system froze) ends the session as a stay in the background does.
    static void FrameAt(double steadySeconds);
};
