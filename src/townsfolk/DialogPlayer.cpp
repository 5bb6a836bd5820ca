/*
 * Plays a townsperson's scripted scene: opens it, steps through its nodes, offers answers, then
 * ends it and records the talk. A visit begins in TryStartDialog, or in TryStartSpecialEvent once
 * the last client has left, and both run OpeningSequence. From then on phraseId is the cursor into
 * the scene's nodes, moved by NextPhrase and ChooseAnswer. An ordinary visit can pause where its
 * intro ends, hand the screen back to the cafe and resume through ToDialogState. DialogEnd closes
 * the visit and clears clientName after its listeners have run.
 */
#include "townsfolk/DialogPlayer.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "shell/DayEvents.h"
#include "shell/PrefKeys.h"
#include "shell/Tweening.h"
#include "townsfolk/ClientsAffection.h"
#include "townsfolk/ClientsPanel.h"
#include "townsfolk/DialogXml.h"
#include "townsfolk/MapView.h"
#include "townsfolk/QuestView.h"

namespace {
constexpr float kFadeTime = 0.5f;

nlohmann::json EventJson(const SpecialEvents& e) {
    return {{"dayInvoke", e.dayInvoke}, {"visitor", e.visitor}, {"textAsset", e.textAsset}, {"sceneId", e.sceneId}};
}
}  // namespace

void DialogPlayer::Awake() { Instance = this; }

void DialogPlayer::OnDestroy() {
    // Cleared only while it still points here, so a newer player that has already taken over is
    // not wiped out.
    if (Instance.get() == this) Instance = nullptr;
}

void DialogPlayer::Bind(const Parts& parts) {
    // No line can be shown or answered without these.
    assert(parts.switchButton && parts.choisePanel && parts.questDescription && parts.questDescriptionText);
    assert(parts.choisePanelTop && parts.dialog && parts.ingameCafePanel && !parts.answers.empty());
    switchButton = parts.switchButton;
    choisePanel = parts.choisePanel;
    questDescription_ = parts.questDescription;
    questDescriptionText_ = parts.questDescriptionText;
    choisePanelTop = parts.choisePanelTop;
    dialog = parts.dialog;
    ingameCafePanel = parts.ingameCafePanel;
    // The three lists grow in step, so one index finds an answer's button, label and marker.
    // Clearing them first lets Bind run again without doubling entries.
    answerButtons.clear();
    answerLabels_.clear();
    answerMarkers_.clear();
    for (const AnswerParts& answer : parts.answers) {
        assert(answer.button && answer.label && answer.marker);
        answerButtons.push_back(answer.button);
        answerLabels_.push_back(answer.label);
        answerMarkers_.push_back(answer.marker);
    }
}

void DialogPlayer::Start() {
    events = {};
    specialEvent = false;
    isQuest = false;
    // While the tutorial key is missing this stays false, and Update does not subscribe to the
    // last client.
    subscribeToLastClient_ = PrefStore::HasKey(PrefKeys::TutorComplete);
}

void DialogPlayer::Update() {
    // The day manager must hear the last client first (it advances the day and waits for our end),
    // so we subscribe once every object of the scene has started.
    if (!subscribeToLastClient_) return;
    subscribeToLastClient_ = false;
    // Guards against a second connection, which would run TryStartSpecialEvent twice for one
    // signal.
    if (!subscribedToLastClient_) {
        onLastClientLeft_ = DayEvents::LastClientLeft.Add(this, &DialogPlayer::TryStartSpecialEvent);
        subscribedToLastClient_ = true;
    }
}

// Refuses a townsperson who has no record, is not talkable, or would open a quest scene while
// another quest is active. On true the scene has only been started as a coroutine, so its first
// phrase is not on screen when this returns.
bool DialogPlayer::TryStartDialog(const std::string& givenClientName) {
    clientName = givenClientName;
    ClientsAffection* records = ClientsAffection::Instance;
    bool refused = !records || !records->IsClientExists(clientName) || !records->GetClientTalkable(clientName);
    QuestView* quests = QuestView::Current();
    const bool questActive = quests && quests->IsQuestActive();
    if (!refused && questActive && records->GetClientNextSceneIsQuest(clientName)) refused = true;
    // The first list entry alone decides. With its dayInvoke at 3, days 0 to 3 are refused and day
    // 4 is the first with ordinary talks.
    if (!refused && !specialEvents.empty() && PrefStore::GetInt(PrefKeys::Day, 0) <= specialEvents.front().dayInvoke)
        refused = true;
    if (refused) {
        // The name was stored for the checks; left in place, a later DialogEnd would take the
        // refused townsperson for the speaker.
        clientName.clear();
        return false;
    }
    clientDialogNumber = specialEvent ? events.sceneId : records->GetClientCurrentDialog(clientName);
    StartRoutine(OpeningSequence());
    return true;
}

// Loads the scene first, then plays the entrance in timed steps, about 2.6 seconds in all, before
// the dialog button is enabled. A script that fails to load is remembered in scriptOk and dealt
// with once the character has appeared.
Routine DialogPlayer::OpeningSequence() {
    // The evening visitor comes after the day manager has moved "Day" on to tomorrow.
    const int dayPlayed = specialEvent ? PrefStore::GetInt(PrefKeys::Day, 1) - 1 : 0;
    AnalyticsManager::SendDialogStart(clientName, clientDialogNumber + 1, dayPlayed);
    OnDialogState.Invoke(true);
    // The same player serves visit after visit, so the cursor and the intro flag left by the
    // previous scene are reset.
    endIntro = false;
    phraseId = 0;
    if (ingameCafePanel) ingameCafePanel->SetEnabled(true);
    SetDialogButton(false);
    SetDialogChoisePanel(false);
    SetIngamePanel(false);
    bool scriptOk = dialog && dialog->SetPhrases(clientName, clientDialogNumber);
    // For a special visitor clientName holds the script's name, so TryStartSpecialEvent has
    // already set the sprite from the visitor's own name.
    if (!specialEvent && dialog) dialog->SetSprite(clientName);
    const DialogScene* scene = Scene();
    isQuest = scene && scene->task;
    co_await Wait::Seconds(0.6f);

    if (switchButton) switchButton->gameObject.SetActive(true);
    if (choisePanel) choisePanel->gameObject.SetActive(true);
    if (dialog) dialog->HideCharacterInstant();
    co_await Wait::Seconds(1.0f);

    if (dialog) dialog->ShowCharacter();
    co_await Wait::Seconds(0.5f);

    // A faulty script ends the visit as if its scene had ended: the townsperson still orders.
    if (!scriptOk) {
        EndOnContentError("script \"" + clientName + "\" scene " + std::to_string(clientDialogNumber) +
                          " cannot be played");
        co_return;
    }
    // NextPhrase checks the text of the nodes it moves to, which leaves the opening node to be
    // checked here.
    if (const Node* first = NodeAt(0); !first || !first->text) {
        EndOnContentError("script \"" + clientName + "\" scene " + std::to_string(clientDialogNumber) +
                          (first ? ": node 0 has no text" : ": the scene has no nodes"));
        co_return;
    }
    if (dialog) dialog->Type(phraseId);
    co_await Wait::Seconds(0.5f);

    // Enabled last, half a second after typing begins, so the button takes no taps during the
    // entrance.
    SetDialogButton(true);
    co_await Wait::EndOfFrame();
}

const DialogScene* DialogPlayer::Scene() const { return dialog ? dialog->CurrentScene() : nullptr; }

// Gives null for a missing scene or an index out of range, negatives included, so jump targets can
// be passed in straight from a script. The node belongs to the scene, so the pointer must not
// outlive it.
const Node* DialogPlayer::NodeAt(int index) const {
    const DialogScene* scene = Scene();
    if (!scene || index < 0 || index >= static_cast<int>(scene->nodes.size())) return nullptr;
    return &scene->nodes[static_cast<size_t>(index)];
}

// Moves the cursor one step and acts on the node it reaches. A tonode of -1 ends the dialog, any
// other negative is a script error, 0 means the following node, and a positive number is an
// absolute index. Without ignoreAnimating, the call does nothing while the dialog cannot type or
// is inactive.
void DialogPlayer::NextPhrase(bool ignoreAnimating) {
    if (!IsPlaying() || !dialog) return;
    if (!ignoreAnimating && (!dialog->AbleToType() || !dialog->gameObject.activeInHierarchy())) return;
    const DialogScene* scene = Scene();
    const Node* current = NodeAt(phraseId);
    if (!scene || !current) {
        EndOnContentError("script \"" + clientName + "\" has no node " + std::to_string(phraseId));
        return;
    }
    const int count = static_cast<int>(scene->nodes.size());
    int t = current->tonode;
    if (t == -1) {
        dialog->HideCharacter();
        ToGameState();
        DialogEnd();
        return;
    }
    if (t < 0) {
        EndOnContentError("script \"" + clientName + "\" node " + std::to_string(phraseId) + " jumps to " +
                          std::to_string(t));
        return;
    }
    // At node 4, a tonode of 0 leads to node 5 and a tonode of 9 to node 9.
    if (t == 0) t = phraseId + 1;
    // Stored before the intro test, so that ToDialogState resumes at this node. The test looks at
    // the node before it: with endintro on node 3, the pause comes when t becomes 4, and node 4 is
    // the first phrase after the break.
    phraseId = t;

    // Special visitors place no order, so their scripts have no opening part to end.
    if (!specialEvent && t >= 1 && t - 1 < count && scene->nodes[static_cast<size_t>(t - 1)].endintro && !endIntro) {
        // A rest that cannot be played is dropped here, before the client decides to wait for it.
        bool rest = t < count && scene->nodes[static_cast<size_t>(t)].text.has_value();
        // Running past the last node here is a normal finish, so an error is logged only when node
        // t exists but has no text.
        if (t < count && !rest)
            Log::Error("Dialog ends early: script \"" + clientName + "\" node " + std::to_string(t) + " has no text");
        ToGameState();
        // The argument tells listeners whether a second half is waiting at phraseId; when it is
        // false, the dialog ends right below.
        OnDialogIntroEnd.Invoke(rest);
        if (!rest) {
            ToGameState();
            DialogEnd();
            return;
        }
        // Lets the intro end once per scene, and tells FinishScene later that the event has
        // already been raised.
        endIntro = true;
        return;
    }
    // A tonode of 0 on the last node lands here, as does a jump beyond the end; both count as an
    // ordinary finish.
    if (t >= count) {
        FinishScene();
        return;
    }

    const Node& node = scene->nodes[static_cast<size_t>(t)];
    if (!node.text) {
        EndOnContentError("script \"" + clientName + "\" node " + std::to_string(t) + " has no text");
        return;
    }
    dialog->Transformate(node.switchpos);
    if (node.special == "clientPanOpen") {
        // ShowProgress does nothing while shown is set, so a later clientPanOpen may bring just
        // the fade.
        if (clientsPanel) clientsPanel->ShowProgress();
        Fade(choisePanelTop.get(), true);
    } else if (node.special == "clientPanClose") {
        if (clientsPanel) clientsPanel->DeactivateAchievementsPanel();
        Fade(choisePanelTop.get(), false);
    } else if (node.special == "mapPanOpen") {
        if (MapView* map = MapView::Current()) {
            map->SetPanel(true);
            // The script holds the map open, so its close button is taken away until mapPanClose
            // gives it back.
            map->SetCloseButton(false);
        }
        Fade(choisePanelTop.get(), true);
    } else if (node.special == "mapPanClose") {
        if (MapView* map = MapView::Current()) {
            map->SetPanel(false);
            map->SetCloseButton(true);
        }
        Fade(choisePanelTop.get(), false);
    }
    if (node.autoquest) {
        if (QuestView* quests = QuestView::Current()) quests->GiveAutoReward(clientName);
    }
    if (!node.answers.empty()) {
        // The dialog button goes off while answers are up, so a tap cannot step past the choice;
        // ChooseAnswer turns it on again.
        SetDialogButton(false);
        SetDialogChoisePanel(true);
        InitDialogChoisePanel();
    }
    dialog->Type(t);
}

// If an ordinary visit has not finished its intro, listeners have yet to hear OnDialogIntroEnd, so
// it is raised with false, meaning no second half. Otherwise that is settled and the character is
// hidden instead.
void DialogPlayer::FinishScene() {
    if (specialEvent || endIntro) {
        if (dialog) dialog->HideCharacter();
    } else {
        OnDialogIntroEnd.Invoke(false);
    }
    ToGameState();
    DialogEnd();
}

// A script fault costs the rest of the scene but not the visit: it is logged, then takes the
// ordinary ending, so listeners still get their events.
void DialogPlayer::EndOnContentError(const std::string& what) {
    Log::Error("Dialog ends early: " + what);
    FinishScene();
}

// Gives the screen back to the cafe without ending anything: phraseId and clientName stay, which
// is what lets ToDialogState resume.
void DialogPlayer::ToGameState() {
    OnDialogState.Invoke(false);
    if (dialog) dialog->HideBubble();
    SetDialogButton(false);
    SetDialogChoisePanel(false);
    SetIngamePanel(true);
}

void DialogPlayer::ToDialogState() {
    if (!IsPlaying()) return;
    OnDialogState.Invoke(true);
    const Node* node = NodeAt(phraseId);
    if (!node || !node->text) {
        // The client subscribes to our end right after this call; end on the next frame.
        Log::Error("Dialog ends early: script \"" + clientName + "\" cannot resume at node " +
                   std::to_string(phraseId));
        Invoke([this] { FinishScene(); }, 0);
        return;
    }
    dialog->Type(phraseId);
    dialog->ShowBubble();
    SetDialogButton(true);
    SetIngamePanel(false);
}

// Input follows the target state at once while the alpha takes half a second, so a group that is
// fading out no longer takes taps.
void DialogPlayer::Fade(CanvasGroup* group, bool state) {
    if (!group) return;
    Tweening::TweenAlphaTo(*group, state ? 1.f : 0.f, kFadeTime);
    group->interactable = state;
    group->blocksRaycasts = state;
}

// Fade ignores a button without a CanvasGroup, but switchButton itself has to be bound.
void DialogPlayer::SetDialogButton(bool state) { Fade(switchButton->GetComponent<CanvasGroup>(), state); }
void DialogPlayer::SetDialogChoisePanel(bool state) { Fade(choisePanel.get(), state); }
void DialogPlayer::SetIngamePanel(bool state) { Fade(ingameCafePanel.get(), state); }

// Fits a fixed set of buttons to the node at phraseId, which must already be the one with the
// answers. With three buttons and two answers the third is hidden; with four answers the last is
// logged and not shown.
void DialogPlayer::InitDialogChoisePanel() {
    const Node* node = NodeAt(phraseId);
    if (!node) return;
    const size_t count = node->answers.size();
    if (count > answerButtons.size())
        Log::Error("Dialog script \"" + clientName + "\" node " + std::to_string(phraseId) + " has " +
                   std::to_string(count) + " answers; only " + std::to_string(answerButtons.size()) + " are shown");
    for (size_t i = 0; i < answerButtons.size(); ++i) {
        Button* button = answerButtons[i].get();
        if (!button) continue;
        if (i >= count) {
            button->gameObject.SetActive(false);
            continue;
        }
        const Answer& answer = node->answers[i];
        button->gameObject.SetActive(true);
        if (Text* label = answerLabels_[i].get()) label->text = answer.anstext;
        GameObject* marker = answerMarkers_[i].get();

        // Rewarded answers need the rewarded-ad button, which this build does not have yet: such an
        // answer is taken on a plain tap rather than leaving the player without a way on.
        button->onClick.RemoveAllListeners();
        // The previous question's listeners are gone by now, so the button answers for this index
        // alone. It is captured by value because the tap comes long after the loop.
        const int index = static_cast<int>(i);
        button->onClick.AddListener([this, index] { ChooseAnswer(index); }, nullptr, this);
        if (isQuest) {
            if (marker) marker->SetActive(true);
            // Copied out, since the listener outlives the loop and answer is a reference into the
            // scene.
            bool accept = answer.taskaccept;
            // The tap only books the quest's outcome as a one-shot on OnDialogEnd, so the quest is
            // started or rejected when the dialog is over, not in the middle of it.
            button->onClick.AddListener(
                [accept] {
                    if (!Instance) return;
                    if (accept) {
                        Instance->questAnswers_.push_back(OnDialogEnd.Once(Instance.get(), &DialogPlayer::QuestReact));
                    } else {
                        Instance->questAnswers_.push_back(OnDialogEnd.Once(Instance.get(), &DialogPlayer::QuestReject));
                    }
                },
                nullptr, this);
        } else if (marker) {
            marker->SetActive(false);
        }
    }
    // A quest scene without a shipped quest shows no empty card.
    std::string text;
    if (QuestView* quests = QuestView::Current(); quests && isQuest) text = quests->GetQuestDescription(clientName);
    questDescriptionText_->text = text;
    questDescription_->SetActive(isQuest && !text.empty());
}

// Takes the answer's tonode as a plain index: 0 really is node 0 here, unlike in NextPhrase, and
// -1 finds no node and ends as a content error.
void DialogPlayer::ChooseAnswer(int answerIndex) {
    const Node* node = NodeAt(phraseId);
    if (!node || answerIndex < 0 || answerIndex >= static_cast<int>(node->answers.size())) return;
    const int target = node->answers[static_cast<size_t>(answerIndex)].tonode;
    phraseId = target;
    SetDialogButton(true);
    SetDialogChoisePanel(false);
    const Node* next = NodeAt(target);
    if (!next || !next->text) {
        EndOnContentError("script \"" + clientName + "\" answer " + std::to_string(answerIndex) + " goes to node " +
                          std::to_string(target));
        return;
    }
    dialog->Type(phraseId);
}

// Runs from OnDialogEnd while clientName still names the speaker, because DialogEnd clears it
// after that event.
void DialogPlayer::QuestReact() {
    QuestView* quests = QuestView::Current();
    if (!quests) {
        Log::Warning("Quest of \"" + clientName + "\" accepted with no quest system to start it");
        return;
    }
    // The record changes only if the quest really started, so a refusal leaves the townsperson as
    // they were.
    if (quests->StartQuest(clientName)) {
        if (ClientsAffection* records = ClientsAffection::Instance) records->StartClientQuest(clientName);
    }
}

void DialogPlayer::QuestReject() {
    if (QuestView* quests = QuestView::Current()) quests->RejectQuest(clientName);
}

// The order matters: records first, then events, then the clearing of clientName, which QuestReact
// and QuestReject still read. An empty name is allowed, as on an evening without a visitor; then
// no record is touched and the events alone go out.
void DialogPlayer::DialogEnd() {
    if (!clientName.empty() && !specialEvent) {
        if (ClientsAffection* records = ClientsAffection::Instance; records && records->IsClientExists(clientName)) {
            const DialogScene* next = dialog && dialog->dialogueText
                                          ? dialog->dialogueText->Scene(clientDialogNumber + 1)
                                          : nullptr;
            // Looks one scene ahead of the one just played, with no next scene counting as no
            // quest. TryStartDialog reads this flag to hold a quest scene back while another quest
            // is active.
            records->SetClientNextSceneIsQuest(clientName, next && next->task);
            records->SaveClientTalk(clientName);
            // Hearts lead only through the first three scenes: a quest scene after them would never
            // come, so it waits for the next visit at once.
            if (next && next->task && records->GetClientCurrentDialog(clientName) > 2) {
                records->SetClientTalkable(clientName);
                records->SaveData();
            }
        }
    }
    // An empty speaker (the day end with no visitor) is nobody's quest, even with no quest active.
    if (!clientName.empty() && PrefStore::GetString(PrefKeys::ActiveQuest, "") == clientName) {
        // A quest accepted in this dialog starts at OnDialogEnd further down, so it is not
        // mistaken here for one being finished.
        OnQuestFinishDialogEnd.Invoke();
    }
    OnDialogState.Invoke(false);
    OnDialogEnd.Invoke();
    questAnswers_.clear();  // their one-shots have run
    clientName.clear();
    isQuest = false;
}

// A dialog end follows on each path, at once if nobody is due or after the visitor's scene, and
// the day manager waits for that signal.
void DialogPlayer::TryStartSpecialEvent() {
    if (PrefStore::HasKey(PrefKeys::DEMO)) {
        DialogEnd();
        return;
    }
    if (subscribedToLastClient_) {
        // Disconnected before the search, so another last-client signal does not reach this method
        // through the same connection.
        onLastClientLeft_.Disconnect();
        subscribedToLastClient_ = false;
    }
    const int day = PrefStore::GetInt(PrefKeys::Day, 0);
    for (const SpecialEvents& e : specialEvents) {
        // The stored day has already moved on: an event with dayInvoke 3 matches when Day reads 4,
        // the evening of day 3. The first match wins.
        if (e.dayInvoke + 1 != day) continue;
        events = e;
        // OpeningSequence reads this flag along with the name and scene number, so all of them are
        // set before it starts.
        specialEvent = true;
        clientName = e.textAsset;
        dialog->SetSprite(e.visitor);
        clientDialogNumber = e.sceneId;
        StartRoutine(OpeningSequence());
        return;
    }
    DialogEnd();
}

// The current event and the list both go through EventJson, so the one can be matched against the
// other by the same keys.
void DialogPlayer::Inspect(nlohmann::json& out) const {
    out["phraseId"] = phraseId;
    out["switchButton"] = UiInspect::PathOf(switchButton.get());
    out["choisePanel"] = UiInspect::PathOf(choisePanel.get());
    out["choisePanelTop"] = UiInspect::PathOf(choisePanelTop.get());
    out["dialog"] = UiInspect::PathOf(dialog.get());
    out["ingameCafePanel"] = UiInspect::PathOf(ingameCafePanel.get());
    nlohmann::json buttons = nlohmann::json::array();
    for (const auto& b : answerButtons) buttons.push_back(UiInspect::PathOf(b.get()));
    out["answerButtons"] = buttons;
    out["clientName"] = clientName;
    out["clientDialogNumber"] = clientDialogNumber;
    out["events"] = EventJson(events);
    out["specialEvent"] = specialEvent;
    out["isQuest"] = isQuest;
    out["endIntro"] = endIntro;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : specialEvents) list.push_back(EventJson(e));
    out["specialEvents"] = list;
    out["clientsPanel"] = nullptr;
}
