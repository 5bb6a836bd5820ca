#pragma once

class QuestHolder;
class Transform;

// The goals' pieces of scene content: the quest system with its reward popup (run-long), and the
// cafe's quest card with its day-start notice.
namespace GoalsUiBuilder {

// Once per scene build: the run's quest system and its popup.
void Install();

// The quest card at the cafe's left edge, under the townsfolk button.
QuestHolder* QuestCard(Transform& canvas);

}  // namespace GoalsUiBuilder
