#pragma once

#include "engine/core/Math.h"

class DailyRewardsPanel;
class MapPanel;
class QuestHolder;
class Transform;

// The goals' pieces of scene content: the quest system with its reward popup (run-long), the
// cafe's quest card with its day-start notice, the achievements panel, the daily rewards and the
// cafe map.
namespace GoalsUiBuilder {

// Once per scene build: the run's quest system and its popup.
void Install();

// The quest card at the cafe's left edge, under the townsfolk button.
QuestHolder* QuestCard(Transform& canvas);

// The run's achievement system, this scene's panel (hidden off the left edge of `overlay`) and
// its open button with the waiting-reward badge at `buttonAt` in `buttonParent`.
void Achievements(Transform& overlay, Transform& buttonParent, Vector2 buttonAt);

// The streak's days, one "DailyRewards/Day<n>" asset each.
inline constexpr int kDailyRewardDays = 7;
// The daily rewards calendar over `overlay`: seven days, shown when a new calendar day has come.
DailyRewardsPanel* DailyRewards(Transform& overlay);

// The cafe map over `overlay` (the chain of "CafeMap/" cafes on a country road, the unlock menu and
// the coming-soon panel) and its open button at `buttonAt` in `buttonParent`.
MapPanel* CafeMap(Transform& overlay, Transform& buttonParent, Vector2 buttonAt);

}  // namespace GoalsUiBuilder
