#pragma once
#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

class Animation;
class GameObject;
class Image;
class Quest;
class Text;

// The quest card of the cafe: the active quest's picture, description, progress bar and count, a
// completion tick, a tooltip on tap, and the "Current Task" notice when the day starts.
class QuestHolder : public Component {
    TC_COMPONENT(QuestHolder)
public:
    static inline Event<QuestHolder*> OnStart;

    Quest* activeQuest = nullptr;
    Ref<Text> description;
    Ref<Text> progressText;
    Ref<Image> progressBar;
    Ref<Image> picture;
    Ref<GameObject> completeIcon;
    Ref<GameObject> noticePanel;
    Ref<Text> noticeText;
    Ref<Animation> tooltip;
    // The card's own visible part (the holder stays on an active object so that it starts).
    Ref<GameObject> card;

    void SetQuest(Quest& quest);
    void ShowQuest();
    void TryNotify();
    void ShowInfo();
    void Hide();

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    Routine Notify();
    void Detach();
    bool notified_ = false;
    bool tooltipShown_ = false;
    Connection onDayStartAnim_;
    // The quest asset outlives the scene: its refresh ends with the card.
    Connection onProgressChanged_;
    static inline const ResetOnEngineReset resets_{OnStart};
};
