#pragma once
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "townsfolk/DialogPresenter.h"
#include "townsfolk/Dialogue_Settings.h"

class Canvas;

// The cafe's dialog presenter: types the nodes of a script scene into the speech bubble and moves
// the speaker between its two places on screen.
class DialogXml : public DialogPresenter {
    TC_COMPONENT(DialogXml)
public:
    Ref<GameObject> normalPosition;
    Ref<GameObject> bottomBigPosition;
    std::optional<Dialogue_Settings> dialogueText;
    int clientDialogNumber = 0;
    int defClientLayer = 0;
    int defBubbleLayer = 0;
    // Content wiring: the bubble's holder on its canvas follows the speaker, offset in canvas pixels.
    Ref<GameObject> bubbleAnchor;
    Vector3 bubbleOffset{};

    // Loads a script and a scene number without playing; false (logged) when the script is faulty.
    bool SetPhrases(const std::string& characterName, int dialogNumber);
    // The scene being typed from, or null when the script or the scene is missing.
    const DialogScene* CurrentScene() const;

    void Transformate(const std::string& type);
    Routine RemoveClientCafeFunc();
    Routine RemoveClientMahjongFunc();
    void TransformToMahjong() override;
    void TransformToCafe() override;

    // The canvas the bubble draws in.
    Canvas* BubbleCanvas() const;
    // World point where the speaker stands when shown.
    Vector3 SpeakerPlace() const;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Update() override;
    const std::string* TextFor(int id) const override;
    bool WaitsForEarlierText() const override { return true; }
    Routine ShowBubbleRoutine() override;
    Vector3 BubbleSizeForShow() const override { return bubbleScale; }

private:
    Routine MoveTo(GameObject* target, bool big);
};
