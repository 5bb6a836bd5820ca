/*
 * Shows the active quest on the cafe's card and announces it once when the day starts. Start
 * registers the card with QuestSystem, which answers through SetQuest if a quest is active; from
 * then on the quest's OnProgressChanged redraws the card through ShowQuest. SetQuest and Hide both
 * go through Detach, so the card follows at most one quest.
 */
#include "goals/QuestHolder.h"

#include <nlohmann/json.hpp>

#include "cafe/MergeGameManager.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Animation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "goals/Quest.h"
#include "goals/QuestSystem.h"
#include "shell/Tweening.h"

void QuestHolder::Start() {
    // Hiding comes first, because SetQuestInHolder may show the card straight away and a later
    // Hide would undo it.
    Hide();
    if (QuestSystem* quests = QuestSystem::Ensure()) {
        quests->holder = this;
        quests->SetQuestInHolder(this);
    }
    OnStart.Invoke(this);
    onDayStartAnim_ = MergeGameManager::StartDayAnim.Once(this, &QuestHolder::TryNotify);
}

void QuestHolder::Detach() {
    onProgressChanged_.Disconnect();
    activeQuest = nullptr;
}

void QuestHolder::SetQuest(Quest& quest) {
    // Dropping the old connection first lets SetQuest be called again, even with the same quest,
    // without a second refresh per change.
    Detach();
    activeQuest = &quest;
    onProgressChanged_ = quest.OnProgressChanged.Add(this, &QuestHolder::ShowQuest);
    if (card) card->SetActive(true);
    ShowQuest();
}

void QuestHolder::Hide() {
    Detach();
    if (card) card->SetActive(false);
}

void QuestHolder::ShowQuest() {
    const Quest* q = activeQuest;
    if (!q) return;
    // Progress 3 of 10 fills 0.3 of the bar. A goal of 0 or less shows a full bar instead of
    // dividing by zero.
    if (progressBar)
        progressBar->fillAmount = q->goal > 0 ? static_cast<float>(q->progress) / static_cast<float>(q->goal) : 1.f;
    if (picture && q->image) picture->sprite = q->image;
    if (progressText) progressText->text = std::to_string(q->progress) + "/" + std::to_string(q->goal);
    if (description) description->text = q->questDescription;
    if (completeIcon) completeIcon->SetActive(q->isReached);
}

void QuestHolder::TryNotify() {
    if (notified_) return;
    // Set before the checks below, so a day that starts without an active quest also uses up this
    // card's notice.
    notified_ = true;
    QuestSystem* quests = QuestSystem::Instance;
    if (!quests || !quests->activeQuest || !noticePanel) return;
    StartRoutine(Notify());
}

Routine QuestHolder::Notify() {
    // The panel is tested again after each wait, because it can be destroyed while the routine
    // sleeps.
    Ref<GameObject> panel = noticePanel;
    if (noticeText && activeQuest) noticeText->text = "Current Task: " + activeQuest->questDescription;
    if (!panel) co_return;
    panel->SetActive(true);
    const Vector3 home = panel->transform.localPosition;
    panel->transform.localScale = {0, 0, 1};
    Tweening::Scale(panel->transform, {1.1f, 1.1f, 1}, 1.2f, true);
    co_await Wait::Realtime(1.2f);
    if (!panel) co_return;
    Tweening::Scale(panel->transform, {1, 1, 1}, 2.1f, true);
    co_await Wait::Realtime(2.1f);
    if (!panel) co_return;
    // Under the card, keeping its place on screen, then into the card's centre.
    panel->transform.SetParent(&transform, true);
    Tweening::Scale(panel->transform, {0, 0, 1}, 0.7f, true);
    Tweening::LocalMove(panel->transform, {0, 0, 0}, 0.6f, true);
    // Waits for the longer of the two tweens, 0.7 against 0.6 seconds, so the panel is hidden only
    // once it has shrunk away.
    co_await Wait::Realtime(0.7f);
    if (!panel) co_return;
    panel->SetActive(false);
    panel->transform.localScale = {1, 1, 1};
    panel->transform.localPosition = home;
}

void QuestHolder::ShowInfo() {
    if (!tooltip) return;
    tooltip->gameObject.SetActive(true);
    // Calls alternate: the first plays the clip forward, the second plays it backward. The object
    // is activated beforehand in both cases and stays active after closing.
    if (tooltipShown_) tooltip->PlayBackward("Show");
    else tooltip->Play("Show");
    tooltipShown_ = !tooltipShown_;
}

void QuestHolder::Inspect(nlohmann::json& out) const {
    out["activeQuest"] = activeQuest ? nlohmann::json(activeQuest->questName) : nlohmann::json(nullptr);
    out["shown"] = card && card->activeSelf();
    out["progressText"] = progressText ? nlohmann::json(progressText->text) : nlohmann::json(nullptr);
    out["fill"] = progressBar ? progressBar->fillAmount : 0.f;
    out["complete"] = completeIcon && completeIcon->activeSelf();
}
