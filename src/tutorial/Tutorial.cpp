/*
 * Plays the first-time tutorial as a list of phrases with phraseId as the cursor. Opening types
 * the current phrase. NextPhrase then moves the cursor and either types, pauses on the stop word
 * or finishes, and afterwards runs the actions of the phrase just left. ShowCharacterFromHidden
 * ends a pause, and an event that comes before its pause is counted in earlyResumes_ for a later
 * pause to spend. SwitchHalves swaps cafe and tile-match behind the loader and then moves the
 * script on itself. TutorEnd closes the tutorial at once or through the accounts button, and
 * ended_ keeps OnTutorEnd to one call.
 */
#include "tutorial/Tutorial.h"

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "cafe/Client.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "shell/PrefKeys.h"
#include "shell/SceneLoader.h"
#include "tilematch/MahjongController.h"

void Tutorial::Start() {
    SetCafeCanvas(false);
    if (dialogSwitchButtons[0]) buttonOnPos = dialogSwitchButtons[0]->transform.position();
    StartTutorial();
    SetDialogButton(false);
}

// The tile-match event is static and can outlive this component, so its connection is dropped here
// along with the listener on the accounts button.
void Tutorial::OnDestroy() {
    UnSubOnMahjhongEnd();
    if (accountsContinue) accountsContinue->onClick.RemoveListener(this);
}

// A restart stops an opening that is still running, so two of them never type over each other.
// phraseId is left alone: the opening types whichever phrase it stands at.
void Tutorial::StartTutorial() {
    StopRoutine(opening_);
    opening_ = StartRoutine(Opening());
}

Routine Tutorial::Opening() {
    if (dialog) dialog->HideCharacterInstant();
    co_await Wait::Seconds(openingWait);
    AnalyticsManager::SendTutorProgress("FTUE", "started");
    PrefStore::SetInt(PrefKeys::TutorMahjongLevel, 0);
    if (dialog) dialog->ShowCharacter();
    // Runs before Type below, so a phraseId changed in here decides which phrase is typed first.
    if (onOpening) onOpening();
    co_await Wait::Seconds(0.5);
    if (dialog) dialog->Type(phraseId);
    co_await Wait::Seconds(0.5);
    SetDialogButton(true);
    co_await Wait::EndOfFrame();
}

// The range check matters after the end: with 5 phrases phraseId finishes at 5, which reads as not
// paused instead of indexing past the list.
bool Tutorial::IsPaused() const {
    return dialog && phraseId >= 0 && phraseId < static_cast<int>(dialog->phrases.size()) &&
           dialog->phrases[static_cast<size_t>(phraseId)].phrase == stopWord;
}

void Tutorial::NextPhrase(bool ignoreAnimating) {
    // Once past the last phrase the script is over: a late tap or callback must not end the day again.
    if (finished_ || !dialog) return;
    // A call made while the dialog cannot type or is inactive is dropped, not queued. Callers that
    // drive the script themselves pass true, since at a pause the character is hidden.
    if (!ignoreAnimating && (!dialog->AbleToType() || !dialog->gameObject.activeInHierarchy())) return;
    const int count = static_cast<int>(dialog->phrases.size());
    phraseId += 1;
    if (phraseId >= count) {
        finished_ = true;
        dialog->HideCharacter();
        dialog->HideBubble();
        SetDialogButton(false);
        Client::LastClientLeaved.Invoke();
    } else if (dialog->phrases[static_cast<size_t>(phraseId)].phrase == stopWord) {
        dialog->HideCharacter();
        dialog->HideBubble();
        SetDialogButton(false);
        // What the pause waits for may already have happened (a quick player clears a stage while
        // the character still talks): then it goes on by itself instead of waiting for good.
        if (earlyResumes_ > 0) {
            // One early event pays for one pause. The resume is a routine that waits first, so
            // NextPhrase is not entered again before the actions below have run.
            --earlyResumes_;
            StartRoutine(ResumeSoon());
        }
    } else {
        dialog->Type(phraseId);
    }
    // Comes last, so an action already sees the new phraseId. With 3 phrases, the step from 2 to 3
    // finishes the script and still runs the actions of phrase 2.
    if (phraseId >= 1 && phraseId <= count) RunActionsOf(phraseId - 1);
}

void Tutorial::RunActionsOf(int id) {
    if (!dialog || id < 0 || id >= static_cast<int>(dialog->phrases.size())) return;
    // Copied: an action may change the script (a new phrase list, a restart).
    auto actions = dialog->phrases[static_cast<size_t>(id)].tutorFunctions;
    for (auto& action : actions)
        if (action) action();
}

// The argument is not read: both values resume the script alike.
void Tutorial::ShowCharacterFromHidden(bool) {
    if (finished_ || !dialog) return;
    // Only a pause is resumed; a call while a phrase shows would skip that phrase unread.
    if (!IsPaused()) {
        ++earlyResumes_;
        return;
    }
    dialog->ShowCharacter();
    NextPhrase(true);
    if (!finished_) SetDialogButton(true);
}

// Goes through the same check as any other resume. If something else ended the pause during the
// wait, this call counts as early and is kept for the next pause.
Routine Tutorial::ResumeSoon() {
    co_await Wait::Seconds(resumeDelay);
    ShowCharacterFromHidden(true);
}

// Acts on the button of the current half; the & 1 keeps the index at 0 or 1 whatever the stored
// number. Input switches at once while the fade takes its time, so a button that is fading out
// takes no more taps.
void Tutorial::SetDialogButton(bool state) {
    GameObject* button = dialogSwitchButtons[static_cast<size_t>(dialogSwitchButtonCurrent & 1)];
    if (!button) return;
    if (auto* group = button->GetComponent<CanvasGroup>()) {
        Tween::Kill(*group);
        Tween::Alpha(*group, state ? 1.f : 0.f, buttonFade);
        group->interactable = state;
        group->blocksRaycasts = state;
    }
    if (auto* b = button->GetComponent<Button>()) b->interactable = state;
}

void Tutorial::SetCafeCanvas(bool state) {
    if (!canvasCafe) return;
    canvasCafe->SetActive(state);
    if (!state) return;
    Transform& t = canvasCafe->transform;
    Vector3 rest = t.localPosition;
    Tween::Kill(t);
    // Lifts the canvas and lets it fall back to rest: with rest.y at 0 it starts at 10 and lands
    // on 0 after one second.
    t.localPosition = {rest.x, rest.y + canvasDrop, rest.z};
    Tween::LocalMove(t, rest, 1);
}

void Tutorial::MoveCharacterTo(GameObject* spot, int button) {
    if (!dialog) return;
    Transform& t = dialog->transform;
    t.SetParent(nullptr, true);
    if (spot) {
        t.SetParent(&spot->transform, false);
        t.localPosition = {};
    }
    dialog->gameObject.SetActive(true);
    // A character hidden at a pause comes back with her show.
    if (dialog->characterImage && !dialog->characterImage->gameObject.activeSelf()) dialog->ShowCharacter();
    // From here on SetDialogButton works on this half's button, so one still showing for the other
    // half has to be switched off before the move.
    dialogSwitchButtonCurrent = button;
}

void Tutorial::RemoveBabkaCafeFunc() { MoveCharacterTo(cafeBabkaPosition, 1); }
void Tutorial::RemoveBabkaMahjongFunc() { MoveCharacterTo(mahjongBabkaPosition, 0); }

void Tutorial::GoToMahjongFunc() { StartRoutine(SwitchHalves(true)); }
void Tutorial::GoToCafeFunc() { StartRoutine(SwitchHalves(false)); }

// The halves are swapped after the loader's fade-in time, so the change happens under the curtain,
// and the character is placed after the same time again. Without a loader both waits are 0.
Routine Tutorial::SwitchHalves(bool toMahjong) {
    Ref<SceneLoader> loader = SceneLoader::Ensure();
    const float duration = loader ? loader->duration : 0;
    if (loader) loader->FakeIn();
    co_await Wait::Seconds(duration);
    if (cafeParent) cafeParent->SetActive(!toMahjong);
    if (mahjongParent) mahjongParent->SetActive(toMahjong);
    if (halfShown) halfShown(toMahjong);
    if (loader) loader->FakeOut();
    co_await Wait::Seconds(duration);
    if (toMahjong) {
        RemoveBabkaMahjongFunc();
        if (dialog) dialog->TransformToMahjong();
    } else {
        RemoveBabkaCafeFunc();
        if (dialog) dialog->TransformToCafe();
    }
    co_await Wait::Seconds(0.5);
    NextPhrase(true);
    if (!finished_ && !IsPaused()) SetDialogButton(true);
    AnalyticsManager::SendTutorProgress("FTUE", toMahjong ? "S1_mahjong" : "S2_cafe");
}

void Tutorial::SubOnMahjhongEnd() {
    onMahjongEnded_ = MahjongController::OnGameEnded.Add(this, &Tutorial::ShowCharacterFromHidden);
}

void Tutorial::UnSubOnMahjhongEnd() { onMahjongEnded_.Disconnect(); }

// May be called repeatedly: endWaitsForAccounts_ keeps it to a single click listener, and ended_
// makes later calls do nothing.
void Tutorial::TutorEnd() {
    if (ended_) return;
    // The day's accounts and their continue close the first-time tutorial (they write the key and
    // report it); ending here before them would leave the accounts waiting for good.
    if (!PrefStore::HasKey(PrefKeys::TutorComplete) && accountsContinue) {
        if (!endWaitsForAccounts_) {
            endWaitsForAccounts_ = true;
            accountsContinue->onClick.AddListener([this] { FinishTutorial(); }, this, this);
        }
        return;
    }
    if (!PrefStore::HasKey(PrefKeys::TutorComplete)) {
        AnalyticsManager::SendTutorProgress("FTUE", "completed");
        PrefStore::SetInt(PrefKeys::TutorComplete, 1);
    }
    FinishTutorial();
}

void Tutorial::FinishTutorial() {
    if (ended_) return;
    // Set before the event goes out, so a listener that calls TutorEnd again returns at once.
    ended_ = true;
    if (accountsContinue) accountsContinue->onClick.RemoveListener(this);
    OnTutorEnd.Invoke();
}

void Tutorial::Inspect(nlohmann::json& out) const {
    out["phraseId"] = phraseId;
    out["dialogSwitchButtonCurrent"] = dialogSwitchButtonCurrent;
    out["stopWord"] = stopWord;
    out["finished"] = finished_;
    out["paused"] = IsPaused();
    out["earlyResumes"] = earlyResumes_;
}
