#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameObject;
class Image;

// Invites the player to rate the game through the platform's review prompt: five stars, "Later"
// and "Rate". Rating marks the game rated for good. The scene shows it after a won level once the
// player has won three levels from day 5, at most once a day.
class RateUsPanel : public Component {
    TC_COMPONENT(RateUsPanel)
public:
    static constexpr int firstDay = 5;    // wins count from this day on
    static constexpr int winsBefore = 3;  // the prompt comes with the third such win

    int N = 0;
    int Nmax = 259200;  // three days in seconds
    bool reviewInfoRequested = false;
    int stars = 5;
    std::vector<Ref<Image>> starImages;
    Ref<GameObject> card;  // the window that pops in

    // A won level: counts it and shows the panel when its time has come. True when shown.
    bool LevelWon();
    // Whether the panel may show now (not rated, three wins from day 5, not yet today).
    static bool Due();

    void Show();
    void OnClickRateUs();
    void OnClickLater();
    void SetStars(int count);

    void Inspect(nlohmann::json& out) const override;

private:
    Routine ShowSequence();
    Routine RequestReviewInfo();
    Routine ClickSequence();
    Routine ReviewFlow();
    void Hide();
    bool rating_ = false;
};
