/*
 * Collects an age band and two consent choices, and hands them to ConsentState in one go. The
 * choices live in this object until Finish, so nothing is recorded while the player is still
 * trying the switches. Each change ends in Refresh, which derives the marks, switches, buttons and
 * hint from the age and the two flags.
 */
#include "shell/PrivacyScreen.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "shell/ConsentSwitch.h"

// Unknown is not under 16, so the ordinary answers are on view, though dimmed, before an age is
// picked.
bool PrivacyScreen::IsUnder16(ConsentState::Age band) {
    return band == ConsentState::Age::Under13 || band == ConsentState::Age::From13To15;
}

void PrivacyScreen::Bind(const Parts& parts) {
    assert(parts.analytics && parts.ads && parts.answers && parts.continueButton && parts.hint);
    for (size_t i = 0; i < marks_.size(); ++i) {
        assert(parts.ageButtons[i] && parts.ageMarks[i]);
        marks_[i] = parts.ageMarks[i];
        // Button 0 stands for the band numbered 1, button 2 for the one numbered 3. The order of
        // the buttons must follow the enum, and Refresh relies on the same offset to find the
        // mark.
        const auto band = static_cast<ConsentState::Age>(i + 1);
        parts.ageButtons[i]->onClick.AddListener([this, band] { ChooseAge(band); });
    }
    analytics_ = parts.analytics;
    ads_ = parts.ads;
    answers_ = parts.answers;
    continue_ = parts.continueButton;
    hint_ = parts.hint;
    analytics_->button->onClick.AddListener(this, &PrivacyScreen::ToggleAnalytics);
    ads_->button->onClick.AddListener(this, &PrivacyScreen::TogglePersonalisedAds);
    Refresh();
}

void PrivacyScreen::ChooseAge(ConsentState::Age band) {
    age = band;
    // Choices made earlier are dropped, and going back to the older band does not bring them back:
    // both switches are off again.
    if (IsUnder16(band)) analyticsOn = personalisedAdsOn = false;
    Refresh();
}

void PrivacyScreen::ToggleAnalytics() {
    if (IsUnder16(age)) return;
    analyticsOn = !analyticsOn;
    Refresh();
}

void PrivacyScreen::TogglePersonalisedAds() {
    if (IsUnder16(age)) return;
    personalisedAdsOn = !personalisedAdsOn;
    Refresh();
}

void PrivacyScreen::AllowAll() { Finish(true, true); }
void PrivacyScreen::OnlyNecessary() { Finish(false, false); }
void PrivacyScreen::SaveChoices() { Finish(analyticsOn, personalisedAdsOn); }

void PrivacyScreen::Finish(bool analytics, bool ads) {
    // Without an age the screen stays open and nothing is stored, whichever button was pressed.
    if (age == ConsentState::Age::Unknown) return;  // the age comes first
    ConsentState::Answer(age, analytics, ads);
    gameObject.SetActive(false);
}

void PrivacyScreen::Refresh() {
    const bool chosen = age != ConsentState::Age::Unknown;
    const bool under16 = IsUnder16(age);
    for (size_t i = 0; i < marks_.size(); ++i)
        if (marks_[i]) marks_[i]->SetActive(static_cast<int>(age) == static_cast<int>(i) + 1);
    if (analytics_) analytics_->Show(analyticsOn, under16);
    if (ads_) ads_->Show(personalisedAdsOn, under16);
    if (answers_) {
        // Exactly one way to answer is on view: this group, or the single Continue button below
        // under 16.
        answers_->gameObject.SetActive(!under16);
        answers_->alpha = chosen ? 1.f : 0.45f;
        answers_->interactable = chosen;
    }
    if (continue_) continue_->SetActive(under16);
    if (hint_)
        hint_->text = !chosen   ? "Choose your age group to go on."
                      : under16 ? "Under 16 these stay off, and the ads you see are never personalised."
                                : "You can change this at any time in Settings > Privacy.";
}

void PrivacyScreen::Inspect(nlohmann::json& out) const {
    out["age"] = ConsentState::ToString(age);
    out["analyticsOn"] = analyticsOn;
    out["personalisedAdsOn"] = personalisedAdsOn;
}
