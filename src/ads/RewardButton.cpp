/*
 * Runs a rewarded-video button as a small state machine: Init() looks for a video and leads either
 * to ShowReady() or to the Waiting() loop, which ends there too. A tap runs ShowStep(), which
 * hands three callbacks to AdManager: they pay the reward, mark the video's end or start over
 * after a failure. look_ holds the state, while adRunning_ separately blocks taps for the length
 * of a video.
 */
#include "ads/RewardButton.h"

#include <nlohmann/json.hpp>

#include "ads/AdManager.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiInspect.h"

namespace {
constexpr double kRetrySeconds = 1;  // real seconds between two looks for a video

const char* LookName(RewardButton::Look look) {
    switch (look) {
        case RewardButton::Look::Ready: return "ready";
        case RewardButton::Look::Received: return "received";
        default: return "waiting";
    }
}

// No manager counts as no video, so the waiting loop keeps asking until both are there.
bool RewardedReady() {
    AdManager* manager = AdManager::Ensure();
    return manager && manager->IsRewardedReady();
}
}  // namespace

void RewardButton::Awake() {
    if (autoinit) Init();
}

void RewardButton::OnEnable() {
    // A waiting loop ends when its object is switched off; it starts again when the button is back.
    if (initialised_ && look_ == Look::Waiting && !waiting_ && !adRunning_) Init();
}

// Switching the object off has ended the loop.
void RewardButton::OnDisable() { waiting_ = {}; }

void RewardButton::Init() {
    initialised_ = true;
    button = GetComponent<Button>();
    buttonGroup = GetComponent<CanvasGroup>();
    if (button) button->onClick.RemoveAllListeners();
    if (waiting_) StopRoutine(waiting_);
    waiting_ = {};
    if (RewardedReady()) {
        ShowReady();
    } else if (gameObject.activeInHierarchy()) {
        waiting_ = StartRoutine(Waiting());
    } else {
        // No routine is started on an inactive object; this state makes OnEnable() call Init()
        // again.
        look_ = Look::Waiting;
    }
}

Routine RewardButton::Waiting() {
    if (hideOnload) SetHidden(true);
    SetLooks(0, 1, 0);
    look_ = Look::Waiting;
    if (button) button->interactable = false;
    while (!RewardedReady()) co_await Wait::Realtime(kRetrySeconds);
    waiting_ = {};
    ShowReady();
}

void RewardButton::ShowReady() {
    // Shown again whenever a video is ready, also when Init finds one at once.
    if (hideOnload) SetHidden(false);
    SetLooks(1, 0, 0);
    look_ = Look::Ready;
    if (!button) return;
    // ShowReady() can run many times; without the removal, listeners would pile up and one tap
    // would call ShowStep() repeatedly.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(this, &RewardButton::ShowStep);
    button->interactable = !adRunning_;
}

void RewardButton::ShowStep() {
    if (adRunning_ || look_ != Look::Ready) return;
    AdManager* manager = AdManager::Ensure();
    if (!manager) return;
    // Set before ShowRewarded, so that a failure reported during that call finds the flag up and
    // AdFailed() can clear it for good.
    adRunning_ = true;
    if (button) button->interactable = false;
    // The callbacks may outlive the button; the reference then tests false and they do nothing.
    Ref<RewardButton> self(this);
    manager->SetRewardFunction(
        [self] {
            if (self) self->OnAdWatched();
        },
        [self] {
            if (self) self->AdEnded();
        },
        [self] {
            if (self) self->AdFailed();
        });
    manager->ShowRewarded(adType);
}

// adRunning_ stays up until AdEnded(). With the look at Received, that call leaves the button
// disabled, so a new offer needs another Init().
void RewardButton::OnAdWatched() {
    adAction.Invoke();
    SetLooks(0, 0, 1);
    look_ = Look::Received;
    if (button) button->onClick.RemoveAllListeners();
    if (hideOnload) SetHidden(true);
}

void RewardButton::AdEnded() {
    adRunning_ = false;
    // Closed before the end, the offer stands.
    if (look_ == Look::Ready && button) button->interactable = true;
}

void RewardButton::AdFailed() {
    // Cleared before Init(), since ShowReady() sets interactable from this flag.
    adRunning_ = false;
    Init();
}

void RewardButton::SetLooks(float ready, float waiting, float gained) {
    if (readyGroup) readyGroup->alpha = ready;
    if (loadGroup) loadGroup->alpha = waiting;
    if (gainedGroup) gainedGroup->alpha = gained;
}

// Hides through the group's alpha and input flags and keeps the object active, as deactivating it
// would end the Waiting() loop.
void RewardButton::SetHidden(bool hidden) {
    if (buttonGroup) {
        buttonGroup->alpha = hidden ? 0.f : 1.f;
        buttonGroup->interactable = !hidden;
        buttonGroup->blocksRaycasts = !hidden;
    }
    if (auto* particles = gameObject.GetComponentInChildren<ParticleSystem>(true)) {
        if (hidden) particles->Stop(true);
        else particles->Play();
    }
}

void RewardButton::Inspect(nlohmann::json& out) const {
    out["button"] = UiInspect::PathOf(button.get());
    out["buttonGroup"] = UiInspect::PathOf(buttonGroup.get());
    out["readyGroup"] = UiInspect::PathOf(readyGroup.get());
    out["loadGroup"] = UiInspect::PathOf(loadGroup.get());
    out["gainedGroup"] = UiInspect::PathOf(gainedGroup.get());
    out["adAction"] = adAction.Count();
    out["hideOnload"] = hideOnload;
    out["autoinit"] = autoinit;
    out["adType"] = ToString(adType);
    out["look"] = LookName(look_);
    out["adRunning"] = adRunning_;
}
