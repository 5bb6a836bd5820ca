/*
 * Shows the accessibility options as pairs of buttons, an "on" and an "off" one, of which Refresh
 * makes one visible. Bind hands over the card and buttons, then Start attaches the listeners. A
 * press writes to AccessibilitySettings and Refresh reads the values back, so the panel keeps no
 * copy of them that could drift. The card closes by its back button or when the pause ends.
 */
#include "shell/AccessibilityPanel.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "shell/AccessibilitySettings.h"
#include "shell/PausePanel.h"

namespace {
bool SwitchState(int id) {
    switch (id) {
        case AccessibilityPanel::ReducedMotion: return AccessibilitySettings::ReducedMotion();
        case AccessibilityPanel::TileSymbols: return AccessibilitySettings::TileSymbols();
        case AccessibilityPanel::RelaxedCafe: return AccessibilitySettings::RelaxedCafe();
        case AccessibilityPanel::LeftHanded: return AccessibilitySettings::LeftHanded();
        default: return false;
    }
}

// Has to cover the same ids as SwitchState: a switch missing from one of them would show a state
// that pressing it cannot change.
void SetSwitch(int id, bool on) {
    switch (id) {
        case AccessibilityPanel::ReducedMotion: AccessibilitySettings::SetReducedMotion(on); break;
        case AccessibilityPanel::TileSymbols: AccessibilitySettings::SetTileSymbols(on); break;
        case AccessibilityPanel::RelaxedCafe: AccessibilitySettings::SetRelaxedCafe(on); break;
        case AccessibilityPanel::LeftHanded: AccessibilitySettings::SetLeftHanded(on); break;
        default: break;
    }
}

// Accepts null, so a layout may leave out a button.
void Show(Button* b, bool shown) {
    if (b) b->gameObject.SetActive(shown);
}

// Inspect uses one index for both this table and SwitchState, so the order must follow the switch
// ids.
const char* kSwitchNames[] = {"reducedMotion", "tileSymbols", "relaxedCafe", "leftHanded"};
}  // namespace

// Must run before Start, which attaches listeners only to the buttons bound by then.
void AccessibilityPanel::Bind(const Parts& parts) {
    card_ = parts.card;
    for (size_t i = 0; i < switches_.size(); ++i) switches_[i] = {parts.switches[i].on, parts.switches[i].off};
    for (size_t i = 0; i < textSizes_.size(); ++i) textSizes_[i] = {parts.textSizes[i].on, parts.textSizes[i].off};
    back_ = parts.back;
}

void AccessibilityPanel::Start() {
    for (int i = 0; i < kSwitches; ++i) {
        // Both buttons of a pair get the same action, since whichever is visible should flip the
        // switch. The index is captured by value because the loop variable is gone by the time of
        // a press.
        for (Button* b : {switches_[static_cast<size_t>(i)].on.get(), switches_[static_cast<size_t>(i)].off.get()})
            if (b) b->onClick.AddListener([this, i] { Flip(i); }, this, this);
    }
    // Here both buttons choose size i, so pressing the size already chosen picks it again rather
    // than turning it off.
    for (int i = 0; i < static_cast<int>(textSizes_.size()); ++i) {
        for (Button* b : {textSizes_[static_cast<size_t>(i)].on.get(), textSizes_[static_cast<size_t>(i)].off.get()})
            if (b) b->onClick.AddListener([this, i] { ChooseTextSize(i); }, this, this);
    }
    if (Button* b = back_.get()) b->onClick.AddListener(this, &AccessibilityPanel::Close);
    onPause_ = PausePanel::OnPause.Add(this, &AccessibilityPanel::Paused);
    Refresh();
}

void AccessibilityPanel::Open() {
    // Catches up with settings changed elsewhere since the last refresh, before the card appears.
    Refresh();
    if (GameObject* c = card_.get()) {
        // Over everything else on the settings card, links added after it included.
        c->transform.SetAsLastSibling();
        c->SetActive(true);
    }
}

void AccessibilityPanel::Close() {
    if (GameObject* c = card_.get()) c->SetActive(false);
}

// Closing on resume keeps the card from still being open at the next pause; the start of a pause
// changes nothing.
void AccessibilityPanel::Paused(bool paused) {
    if (!paused) Close();
}

// A card that was never bound or no longer exists counts as closed.
bool AccessibilityPanel::isOpen() const {
    const GameObject* c = card_.get();
    return c && c->activeSelf();
}

void AccessibilityPanel::Flip(int id) {
    if (id < 0 || id >= kSwitches) return;
    SetSwitch(id, !SwitchState(id));
    Refresh();
}

void AccessibilityPanel::ChooseTextSize(int size) {
    AccessibilitySettings::SetTextSize(size);
    // The buttons follow the value the settings now hold, not the size passed in.
    Refresh();
}

// With size 1 chosen, pair 1 shows its "on" button and the other pairs their "off" ones.
void AccessibilityPanel::Refresh() {
    for (int i = 0; i < kSwitches; ++i) {
        const bool on = SwitchState(i);
        Show(switches_[static_cast<size_t>(i)].on.get(), on);
        Show(switches_[static_cast<size_t>(i)].off.get(), !on);
    }
    const int chosen = AccessibilitySettings::TextSize();
    for (int i = 0; i < static_cast<int>(textSizes_.size()); ++i) {
        Show(textSizes_[static_cast<size_t>(i)].on.get(), i == chosen);
        Show(textSizes_[static_cast<size_t>(i)].off.get(), i != chosen);
    }
}

void AccessibilityPanel::Inspect(nlohmann::json& out) const {
    out["open"] = isOpen();
    for (int i = 0; i < kSwitches; ++i) out[kSwitchNames[i]] = SwitchState(i);
    // Reports the percentage, not the index; the stored size must therefore be a valid index into
    // kTextPercent.
    out["textSize"] = AccessibilitySettings::kTextPercent[AccessibilitySettings::TextSize()];
}
