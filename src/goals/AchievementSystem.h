#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

class Achievement;
class AchievementHolder;
class GameObject;
class Transform;

// Owns the run's achievements, connects each unreached one to the game-wide event it counts, and
// fills the achievements panel of the current scene. Kept for the whole run.
class AchievementSystem : public Component {
    TC_COMPONENT(AchievementSystem)
public:
    std::vector<Achievement*> achievements;  // panel order, from the game content
    Ref<GameObject> panel;
    Ref<GameObject> itemsParent;  // the card grid
    // Builds a fresh card under the grid (the template's prefab).
    std::function<AchievementHolder*(Transform& grid)> cardPrefab;
    bool shouldAnnounce = false;
    Event<bool> OnShouldAnnounceChange;
    // An achievement has just reached its goal (the toast tells the player).
    Event<Achievement*> OnReached;

    static inline Ref<AchievementSystem> Instance;
    // The run's system with the shipped achievements, made once.
    static AchievementSystem* Ensure();

    // This scene's panel and card grid; the grid's card template stays hidden.
    void SetTransforms(GameObject* panelObject, GameObject* grid, GameObject* cardTemplate);
    void ActivateAchievementsPanel();
    void DeactivateAchievementsPanel();
    void ShowItems(GameObject* parent);
    bool ShouldAnnounce() const { return shouldAnnounce; }
    // Reached and not yet claimed: the number on the open button's badge.
    int AnnounceCount() const;
    void CheckShouldAnnounce();

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;

private:
    void Subscribe(Achievement* achievement);
    void Count(Achievement* achievement, int value);
    void Reached(Achievement* achievement);
    Routine FillGrid(Ref<GameObject> grid);
    bool started_ = false;
    std::vector<Ref<AchievementHolder>> cards_;  // made in the grid, in panel order
    static inline const ResetOnEngineReset resets_{Instance};
};
