#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "townsfolk/QuestView.h"

class Animation;
class GameObject;
class Image;
class Quest;
class QuestHolder;
class Text;
struct Sprite;

// Keeper of the one active quest for the whole run: starts, rejects, completes and finishes quests,
// counts them from the game's events and pays their rewards with a popup.
class QuestSystem : public Component, public QuestView {
    TC_COMPONENT(QuestSystem)
public:
    static inline Ref<QuestSystem> Instance;

    // Assets live in the content cache for the whole run.
    Quest* activeQuest = nullptr;
    Ref<QuestHolder> holder;
    std::string separator = "_";

    // The reward popup: a canvas with the animated card of the picture, the completion caption and
    // the reward text.
    Ref<GameObject> rewardPopup;
    Ref<Animation> popupAnimation;
    Ref<Image> popupImage;
    Ref<GameObject> popupCompleteCaption;
    Ref<Text> popupText;
    std::string popupClip = "Show";
    float popupLength = 0;

    bool StartQuest(const std::string& questGiver) override;
    void RejectQuest(const std::string& questGiver) override;
    void CompleteQuest();
    void FinishQuest();
    bool IsQuestActive() const override { return activeQuest != nullptr; }
    std::string GetQuestDescription(const std::string& questGiver) override;
    void SetQuestInHolder(QuestHolder* card);
    void InitQuestAction(Quest& quest);
    void GiveReward(Quest& quest, bool unsub);
    void GiveAutoReward(const std::string& questGiver) override;
    std::string ActiveQuestGiver() const override;
    bool ActiveQuestReached() const override;
    int ActiveQuestIngredient() const override;

    // The popup of a quest's reward without paying it.
    void ShowRewardPopup(const Quest& quest, bool completed);
    // The reward's popup text, applying nothing ("" for a reward outside the table).
    static std::string RewardText(const Quest& quest);

    // Creates the run-long system when there is none.
    static QuestSystem* Ensure();

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void InitQuest(Quest& quest);
    void Subscribe(Quest& quest);
    void Unsubscribe(Quest& quest);
    // The saved active quest, loaded once if none is active.
    void LoadSaved();
    std::string ApplyReward(const Quest& quest);
    Routine ShowPopup(bool completed, const Sprite* picture, std::string text);
    // A quest whose counting handler is attached to its source event.
    Quest* counting_ = nullptr;
    Connection counted_;            // the counting handler on its source event
    Connection onQuestComplete_;    // the quest last initialised
    Connection onFinishDialogEnd_;  // a completed quest waits for its giver's dialog to end
    static inline const ResetOnEngineReset resets_{Instance};
};
