#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "townsfolk/DialogScene.h"
#include "townsfolk/SpecialEvents.h"

class Button;
class CanvasGroup;
class ClientsPanel;
class DialogXml;
class GameObject;
class Text;

// Plays a townsperson's script scene in the cafe: the start checks, stepping through nodes, the
// answers, the hand-over to the order and back, the record bookkeeping at the end, and the evening's
// special visitor.
class DialogPlayer : public Component {
    TC_COMPONENT(DialogPlayer)
public:
    static inline Ref<DialogPlayer> Instance;

    // True when a dialog starts or resumes; false when it pauses for the order and at its end.
    static inline Event<bool> OnDialogState;
    // Raised once at the end of every dialog.
    static inline Event<> OnDialogEnd;
    // Raised at the end of a dialog with the giver of the active quest.
    static inline Event<> OnQuestFinishDialogEnd;
    // The opening part is over; true when scene nodes remain after the order.
    Event<bool> OnDialogIntroEnd;

    // One answer of the answer panel: its button, its text and the quest marker beside it.
    struct AnswerParts {
        Button* button = nullptr;
        Text* label = nullptr;
        GameObject* marker = nullptr;
    };
    // What the scene builder made of the dialog's screen.
    struct Parts {
        Button* switchButton = nullptr;
        CanvasGroup* choisePanel = nullptr;
        GameObject* questDescription = nullptr;  // over the answers of a quest scene
        Text* questDescriptionText = nullptr;
        CanvasGroup* choisePanelTop = nullptr;
        DialogXml* dialog = nullptr;
        CanvasGroup* ingameCafePanel = nullptr;
        std::vector<AnswerParts> answers;
    };
    void Bind(const Parts& parts);

    int phraseId = 0;
    Ref<Button> switchButton;
    Ref<CanvasGroup> choisePanel;
    Ref<CanvasGroup> choisePanelTop;
    Ref<DialogXml> dialog;
    Ref<CanvasGroup> ingameCafePanel;
    std::vector<Ref<Button>> answerButtons;
    std::string clientName;
    int clientDialogNumber = 0;
    SpecialEvents events;
    bool specialEvent = false;
    bool isQuest = false;
    bool endIntro = false;
    std::vector<SpecialEvents> specialEvents;
    Ref<ClientsPanel> clientsPanel;

    bool TryStartDialog(const std::string& givenClientName);
    void NextPhrase(bool ignoreAnimating);
    void ToDialogState();
    void TryStartSpecialEvent();
    void DialogEnd();
    void ToGameState();
    void SetDialogButton(bool state);
    void SetDialogChoisePanel(bool state);
    void SetIngamePanel(bool state);
    void InitDialogChoisePanel();
    void QuestReact();
    void QuestReject();

    // Whether a dialog is under way (a speaker is set).
    bool IsPlaying() const { return !clientName.empty(); }

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<Ref<Text>> answerLabels_;         // by answer button
    std::vector<Ref<GameObject>> answerMarkers_;  // by answer button
    Ref<GameObject> questDescription_;
    Ref<Text> questDescriptionText_;

    Routine OpeningSequence();
    void ChooseAnswer(int answerIndex);
    // A script fault found while stepping: the dialog ends as if the scene had ended there.
    void EndOnContentError(const std::string& what);
    // Step 6 of stepping: the scene is over (or cannot go on).
    void FinishScene();
    const DialogScene* Scene() const;
    // The node at `index` of the scene, or null when outside the node list.
    const Node* NodeAt(int index) const;
    static void Fade(CanvasGroup* group, bool state);
    bool subscribeToLastClient_ = false;
    bool subscribedToLastClient_ = false;
    Connection onLastClientLeft_;
    // A quest answer's reaction waits for the dialog's end.
    std::vector<Connection> questAnswers_;
    static inline const ResetOnEngineReset resets_{Instance, OnDialogState, OnDialogEnd, OnQuestFinishDialogEnd};
};
