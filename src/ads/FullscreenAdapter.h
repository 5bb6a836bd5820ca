/*
 * Runs the load, show and reload cycle of one full-screen format between a mediation service and
 * an SDK module. Initialize registers the adapter as listener and starts the first load; the
 * answer comes back through OnAdLoaded or OnAdLoadFailed, and a failure schedules Retry on the
 * runner, which calls Load again. Derived adapters show through Ready and Show, and must call Load
 * themselves once an ad is hidden.
 */
#pragma once
#include <string>

#include "ads/MediationService.h"
#include "ads/MediationSettings.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

// What the rewarded-video and interstitial adapters share: keep the format's ad unit loaded,
// retry a failed load after 2, 4, 8, 16, 32 and then 64 seconds, show on request, and report each
// step of the ad's life to the SDK module `Module`.
template <class Module>
class FullscreenAdapter : public Module, public MediationListener {
public:
    // Seconds before the next load after `retryAttempt` failures in a row: 2^min(6, n).
    static float RetryDelay(int retryAttempt) {
        // Clamped to 1..6: attempt 0 waits 2 s, attempt 3 waits 1 << 3 = 8 s, and attempt 9 stays
        // at 64 s.
        int n = retryAttempt < 1 ? 1 : (retryAttempt > 6 ? 6 : retryAttempt);
        return static_cast<float>(1 << n);
    }

    FullscreenAdapter(MediationService& service, const MediationSettings& settings, Component& runner)
        : service_(service), settings_(settings), runner_(&runner) {}
    // The waiting retry uses this object and the service holds a pointer to it, so both are cut
    // here; the service must therefore outlive the adapter.
    ~FullscreenAdapter() override {
        StopRetry();
        service_.SetListener(this->adType(), nullptr);
    }

    void Initialize() override {
        service_.SetListener(this->adType(), this);
        adUnitIdentifier_ = settings_.AdUnitFor(this->adType());
        Load();
    }

    int retryAttempt() const { return retryAttempt_; }
    bool flagAvailable() const { return available_; }
    bool retryPending() const { return static_cast<bool>(pendingRetry_); }

    void OnAdLoaded(const MediationAdInfo& info) override {
        available_ = true;
        retryAttempt_ = 0;
        this->NotifyResponded(true, 0, "", info.networkName);
    }
    void OnAdLoadFailed(const std::string&, const MediationError& error) override {
        available_ = false;
        // Leaves at most one retry waiting. The count goes up before the delay is computed, so the
        // first failure waits 2 s.
        StopRetry();
        ++retryAttempt_;
        if (runner_) pendingRetry_ = runner_->StartRoutine(Retry(RetryDelay(retryAttempt_)));
        this->NotifyResponded(false, error.code, error.message, "");
    }
    void OnAdDisplayed(const MediationAdInfo& info) override { this->NotifyShown(true, 0, "", info.networkName); }
    void OnAdDisplayFailed(const MediationAdInfo& info, const MediationError& error) override {
        this->NotifyShown(false, error.code, error.message, info.networkName);
        Load();
    }
    void OnAdClicked(const MediationAdInfo& info) override { this->NotifyClicked(info.networkName); }
    void OnAdRevenuePaid(const MediationAdInfo& info) override { this->NotifyImpressionData(info); }

protected:
    // The flag stays set after a show until the next Load, so the service is asked as well.
    bool Ready() const { return available_ && service_.IsAdReady(this->adType(), adUnitIdentifier_); }
    void Show() { service_.ShowAd(this->adType(), adUnitIdentifier_); }

    void Load() {
        available_ = false;
        service_.LoadAd(this->adType(), adUnitIdentifier_);
        this->NotifyRequested();
    }

private:
    Routine Retry(float seconds) {
        co_await Wait::Realtime(seconds);
        // The wait is over, so the id is forgotten before Load; retryPending is then false while
        // the new request runs.
        pendingRetry_ = {};
        Load();
    }
    void StopRetry() {
        if (pendingRetry_ && runner_) runner_->StopRoutine(pendingRetry_);
        pendingRetry_ = {};
    }

    MediationService& service_;
    MediationSettings settings_;
    Ref<Component> runner_;
    std::string adUnitIdentifier_;
    bool available_ = false;
    int retryAttempt_ = 0;
    RoutineId pendingRetry_;
};
