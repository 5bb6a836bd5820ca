/*
 * Hands out the install id, kept in PrefStore, and the session id, kept only in memory. A session
 * is replaced when a background stay or a gap between frames reaches kSessionTimeout, and also
 * when NewInstallId changes the install. The variables at the top are shared by these methods and
 * registered with ResetOnEngineReset.
 */
#include "analytics/AnalyticsIdentity.h"

#include "analytics/AnalyticsOutbox.h"
#include "analytics/Uuid.h"
#include "engine/core/Log.h"
#include "engine/core/ResetOnEngineReset.h"
#include "engine/platform/PrefStore.h"

namespace {
std::string session;
int sessions = 0;
int64_t backgroundSince = -1;
double lastFrame = -1;
const ResetOnEngineReset resets{session, sessions, backgroundSince, lastFrame};
}  // namespace

std::string AnalyticsIdentity::InstallId() {
    std::string id = PrefStore::GetString(kInstallIdKey);
    if (Uuid::IsV4(id)) return id;
    if (PrefStore::HasKey(kInstallIdKey))
        Log::WarningOnce("analytics: the saved install id is not an id; a new one is made");
    id = Uuid::NewV4();
    PrefStore::SetString(kInstallIdKey, id);
    return id;
}

std::string AnalyticsIdentity::NewInstallId() {
    // Reports of this frame still belong to the install that made them.
    AnalyticsOutbox::Instance().EndFrame();
    std::string id = Uuid::NewV4();
    PrefStore::SetString(kInstallIdKey, id);
    NewSession();
    return id;
}

const std::string& AnalyticsIdentity::SessionId() {
    if (session.empty()) NewSession();
    return session;
}

void AnalyticsIdentity::NewSession() {
    session = Uuid::NewV4();
    ++sessions;
}

int AnalyticsIdentity::sessionsStarted() { return sessions; }

void AnalyticsIdentity::EnterBackground(int64_t nowUtc) {
    // A repeated call keeps the first stamp, so the stay is measured from its start; -1 means no
    // stay is open.
    if (backgroundSince < 0) backgroundSince = nowUtc;
}

void AnalyticsIdentity::EnterForeground(int64_t nowUtc) {
    if (backgroundSince < 0) return;
    if (nowUtc - backgroundSince >= kSessionTimeout) NewSession();
    backgroundSince = -1;
}

void AnalyticsIdentity::FrameAt(double steadySeconds) {
    // The negative start value keeps the first frame from counting as a gap; a gap of exactly 1800
    // seconds already ends the session.
    if (lastFrame >= 0 && steadySeconds - lastFrame >= static_cast<double>(kSessionTimeout)) NewSession();
    lastFrame = steadySeconds;
}
