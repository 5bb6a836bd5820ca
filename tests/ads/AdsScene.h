/*
 * Gives the ad tests their common ground: it starts the ad facade on top of the shell scene, moves
 * time on by frames, seconds or until a condition holds, and reads back the service and the
 * analytics reports.
 */
#pragma once
#include <functional>

#include "ads/AdManager.h"
#include "ads/HouseAdService.h"
#include "ads/Orbly.h"
#include "engine/platform/Http.h"
#include "shell/ShellScene.h"

// The shell's headless scene with the ad SDK over the house-ad service; each frame is 0.02 real
// seconds and picks up HTTP results first.
class AdsScene : public ShellScene {
protected:
    void SetUp() override {
        ShellScene::SetUp();
        Orbly::Initialize();
    }
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Http::Poll();
            Engine::Frame(kFrame);
        }
    }
    // Adding a half rounds to the nearest frame, so 0.1 s gives 5 frames even if the division
    // lands just below 5.
    static void StepSeconds(float realSeconds) { Step(static_cast<int>(realSeconds / kFrame + 0.5f)); }
    static bool StepUntil(const std::function<bool()>& done, float realSeconds = 5) {
        for (int i = 0; i < static_cast<int>(realSeconds / kFrame); ++i) {
            if (done()) return true;
            Step();
        }
        // Checks once more, because the last frame may have met the condition.
        return done();
    }
    // The reference cast throws std::bad_cast if the facade runs on another service.
    static HouseAdService& House() { return dynamic_cast<HouseAdService&>(Orbly::Service()); }
    // The manager with both ads loaded.
    static AdManager* ReadyManager() {
        AdManager* m = AdManager::Ensure();
        EXPECT_TRUE(StepUntil([] {
            return Orbly::IsAdAvailable(Orbly::AdType::RewardedVideo) &&
                   Orbly::IsAdAvailable(Orbly::AdType::Interstitial);
        }));
        return m;
    }
    static int Reports(const std::string& name) {
        int n = 0;
        for (const auto& r : AnalyticsOutbox::Instance().Reports())
            if (r.name == name) ++n;
        return n;
    }

    static constexpr float kFrame = 0.02f;
};
