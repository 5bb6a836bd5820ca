/*
 * Shows and changes the stored consent from within the settings, and leads through deleting data
 * and then resetting progress. The panel holds no copy of the consent: toggles write to
 * ConsentState, and Refresh draws what it holds afterwards. Start subscribes to consent changes
 * and to PausePanel::OnPause, so the panel follows changes made elsewhere and closes when the game
 * resumes.
 */
#include "shell/PrivacyPanel.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "analytics/ConsentState.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/ConsentSwitch.h"
#include "shell/PausePanel.h"
#include "shell/UpdateHandler.h"

void PrivacyPanel::Bind(const Parts& parts) {
    assert(parts.analytics && parts.ads && parts.lockReason && parts.notice && parts.confirmDelete &&
           parts.offerReset && parts.resetDone);
    analytics_ = parts.analytics;
    ads_ = parts.ads;
    lockReason_ = parts.lockReason;
    notice_ = parts.notice;
    confirm_ = parts.confirmDelete;
    offer_ = parts.offerReset;
    resetDone_ = parts.resetDone;
    // Both switches need their button set before Bind, as it is used here unchecked.
    analytics_->button->onClick.AddListener(this, &PrivacyPanel::ToggleAnalytics);
    ads_->button->onClick.AddListener(this, &PrivacyPanel::TogglePersonalisedAds);
    CloseDialogs();
}

void PrivacyPanel::Start() {
    changed_ = ConsentState::OnChanged.Add(this, &PrivacyPanel::Refresh);
    paused_ = PausePanel::OnPause.Add(this, &PrivacyPanel::OnPause);
}

// The settings panel closing (its Done, its close, the back key) closes this one inside it too.
void PrivacyPanel::OnPause(bool paused) {
    if (!paused) Hide();
}

void PrivacyPanel::Show() {
    // A dialog left open last time would otherwise reappear with the panel.
    CloseDialogs();
    gameObject.SetActive(true);
    // Redrawn on each showing, so the switches match the consent as it stands now.
    Refresh();
}

void PrivacyPanel::Hide() { gameObject.SetActive(false); }

void PrivacyPanel::ToggleAnalytics() {
    ConsentState::SetAnalytics(!ConsentState::analytics());
    Refresh();
}

void PrivacyPanel::TogglePersonalisedAds() {
    ConsentState::SetPersonalisedAds(!ConsentState::personalisedAds());
    Refresh();
}

void PrivacyPanel::ShowNotice() {
    if (notice_) notice_->SetActive(true);
}

void PrivacyPanel::AskDelete() {
    CloseDialogs();
    if (confirm_) confirm_->SetActive(true);
}

void PrivacyPanel::ConfirmDelete() {
    // Only the analytics data goes here. Saved progress stays until ResetProgress is called, which
    // is why the offer comes as a separate dialog.
    AnalyticsManager::DeleteMyData();
    CloseDialogs();
    if (offer_) offer_->SetActive(true);
}

void PrivacyPanel::CloseDialogs() {
    // Missing dialogs are skipped, so this also works when some parts are not bound.
    for (GameObject* g : {notice_.get(), confirm_.get(), offer_.get(), resetDone_.get()})
        if (g) g->SetActive(false);
}

void PrivacyPanel::ResetProgress() {
    CloseDialogs();
    // The start screen has the reset panel of its own; elsewhere this panel says the same.
    if (UpdateHandler* handler = UpdateHandler::Instance.get()) {
        // The handler takes over the whole reset, so resetDone_ stays hidden on this path.
        handler->Clear();
        return;
    }
    // This empties the store, but values already loaded, such as PlayerLevel::exp, stay in memory;
    // the dialog therefore tells the player to restart.
    PrefStore::DeleteAll();
    if (resetDone_) resetDone_->SetActive(true);
}

void PrivacyPanel::Refresh() {
    const bool locked = ConsentState::locked();
    if (analytics_) analytics_->Show(ConsentState::analytics(), locked);
    if (ads_) ads_->Show(ConsentState::personalisedAds(), locked);
    if (lockReason_) {
        lockReason_->text = locked ? "Under 16 both stay off, and the ads you see are never personalised."
                                   : "Changes apply at once.";
    }
}

void PrivacyPanel::Inspect(nlohmann::json& out) const {
    out["analytics"] = ConsentState::analytics();
    out["personalisedAds"] = ConsentState::personalisedAds();
    out["locked"] = ConsentState::locked();
}
