#pragma once
#include <array>
#include <functional>
#include <string>

#include "ads/AdsHost.h"
#include "ads/HouseAdPanel.h"
#include "ads/MediationService.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "engine/platform/Rng.h"

class GameObject;

// The shipped mediation service: our own ads (the premium shop, a townsperson, the next cafe)
// shown in a full-screen panel of the game. Loads take a moment and fill with the chance of the
// setting "ads_fill" (default 1); a show fails with the chance "ads_fail_rate" (default 0). The
// automation driver can take the ads away, and decide how the next ad ends.
class HouseAdService : public MediationService {
public:
    // How the next shown ad ends: as the player plays it, or at once.
    enum class Next { AsPlayed, Complete, Close, Fail };

    // Builds the panel of a full-screen ad (the scenes install it; without it the panel has no
    // views, which serves headless tests).
    static inline std::function<HouseAdPanel*(Orbly::AdType, HouseAdPanel::Creative)> panelBuilder;
    // Builds the banner strip; without it the banner is an empty object.
    static inline std::function<GameObject*(BannerPosition, Color)> bannerBuilder;

    static constexpr float loadSeconds = 0.4f;  // real seconds a load takes
    static constexpr const char* networkName = "House";

    float fillRate = 1;
    float failRate = 0;

    HouseAdService();
    ~HouseAdService() override;

    const char* Name() const override { return "house"; }
    void SetListener(Orbly::AdType format, MediationListener* listener) override;
    void LoadAd(Orbly::AdType format, const std::string& adUnitIdentifier) override;
    bool IsAdReady(Orbly::AdType format, const std::string& adUnitIdentifier) const override;
    void ShowAd(Orbly::AdType format, const std::string& adUnitIdentifier) override;
    void CreateBanner(const std::string& adUnitIdentifier, BannerPosition position, Color background) override;
    void SetBannerPlacement(const std::string& adUnitIdentifier, const std::string& placement) override;
    void ShowBanner(const std::string& adUnitIdentifier) override;
    void HideBanner(const std::string& adUnitIdentifier) override;
    Orbly::AdType Showing() const override;
    // Our own ads are never personalised; the choice is reported with each impression.
    void SetConsent(const AdConsent& consent) override { consent_ = consent; }
    const AdConsent& consent() const { return consent_; }

    void SetAvailable(bool available) { available_ = available; }
    bool available() const { return available_; }
    void SetNext(Next next) { next_ = next; }
    Next next() const { return next_; }
    bool IsLoaded(Orbly::AdType format) const;
    // Ends the full-screen ad on screen (`complete`: watched to the end). False when none shows.
    bool Finish(bool complete);
    HouseAdPanel* panel() const { return panel_.get(); }
    GameObject* bannerView() const { return bannerView_.get(); }

private:
    struct Unit {
        std::string adUnitIdentifier;
        bool loading = false;
        bool loaded = false;
    };
    static int Slot(Orbly::AdType format);
    Unit& UnitOf(Orbly::AdType format) { return units_[static_cast<size_t>(Slot(format))]; }
    const Unit& UnitOf(Orbly::AdType format) const { return units_[static_cast<size_t>(Slot(format))]; }
    MediationListener* ListenerOf(Orbly::AdType format) const { return listeners_[static_cast<size_t>(Slot(format))]; }
    MediationAdInfo Info(Orbly::AdType format) const;
    AdsHost* Host();
    bool Draw(float chance);
    // Runs `fn` on the next frame: the service never calls back from inside a call.
    void Post(std::function<void()> fn);
    Routine Later(std::function<void()> fn);
    Routine Loading(Orbly::AdType format);
    void FailShow(Orbly::AdType format, int code, const std::string& message);
    HouseAdPanel* OpenPanel(Orbly::AdType format);
    void Closed(Orbly::AdType format, bool rewarded);

    std::array<Unit, 3> units_;
    std::array<MediationListener*, 3> listeners_{};
    Ref<AdsHost> host_;
    Ref<HouseAdPanel> panel_;
    Ref<GameObject> bannerView_;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    Color bannerBackground_ = Color::white();
    std::string bannerPlacement_;
    bool available_ = true;
    Next next_ = Next::AsPlayed;
    AdConsent consent_;
    int nextCreative_ = 0;
    Rng rng_;
    static inline const ResetOnEngineReset resets_{panelBuilder, bannerBuilder};
};
