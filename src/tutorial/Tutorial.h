#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "engine/core/Routine.h"
#include "townsfolk/Dialog.h"

class Button;
class GameObject;

// Runs the first-time tutorial's script: the character types one phrase at a time, and moving on
// from a phrase runs the actions the scene bound to it. A stop-word phrase hides the character until
// the game calls back (a client served, a tile-match stage ended).
class Tutorial : public Component {
    TC_COMPONENT(Tutorial)
public:
    int phraseId = 0;
    std::array<Ref<GameObject>, 2> dialogSwitchButtons;
    int dialogSwitchButtonCurrent = 1;
    Vector3 buttonOnPos;
    Ref<Dialog> dialog;
    Ref<GameObject> mahjongParent;
    Ref<GameObject> cafeParent;
    Ref<GameObject> cafeBabkaPosition;
    Ref<GameObject> mahjongBabkaPosition;
    std::string stopWord = "GdeGDD";
    Ref<GameObject> canvasCafe;
    // The continue button of the cafe's day accounts; the tutorial ends through it.
    Ref<Button> accountsContinue;
    // Scene content run under the curtain when a half has been shown (where the bubble stands,
    // how far the player got).
    std::function<void(bool toMahjong)> halfShown;
    // Scene content run as the opening shows the character (a script resumed part-way sets up here).
    std::function<void()> onOpening;

    static inline Event<> OnTutorEnd;

    static constexpr float openingWait = 1.5f;
    static constexpr float buttonFade = 0.5f;
    static constexpr float canvasDrop = 10;
    // How long a pause whose event came early shows before the script goes on.
    static constexpr float resumeDelay = 0.8f;

    void StartTutorial();
    void NextPhrase(bool ignoreAnimating);
    void ShowCharacterFromHidden(bool state);
    void SetDialogButton(bool state);
    void SetCafeCanvas(bool state);
    void RemoveBabkaCafeFunc();
    void RemoveBabkaMahjongFunc();
    void GoToMahjongFunc();
    void GoToCafeFunc();
    void SubOnMahjhongEnd();
    void UnSubOnMahjhongEnd();
    void TutorEnd();

    bool IsFinished() const { return finished_; }
    bool IsPaused() const;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Routine Opening();
    Routine SwitchHalves(bool toMahjong);
    Routine ResumeSoon();
    void MoveCharacterTo(GameObject* spot, int button);
    void RunActionsOf(int id);
    void FinishTutorial();

    bool finished_ = false;
    bool ended_ = false;
    bool endWaitsForAccounts_ = false;
    int earlyResumes_ = 0;
    RoutineId opening_;
    Connection onMahjongEnded_;
    static inline const ResetOnEngineReset resets_{OnTutorEnd};
};
