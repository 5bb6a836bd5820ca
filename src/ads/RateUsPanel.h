#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameObject;
class Image;

// Invites the player to rate the game through the platform's review prompt: five stars, "Later",
// "No thanks" and "Rate". It asks at most three times in all, after three won levels from day 5
// since the last ask; "Later" keeps it away for a week of device days; "Rate" and "No thanks" end
// it for good. The scene asks when the player leaves a won level, so it never covers a panel.
class RateUsPanel : public Component {
    TC_COMPONENT(RateUsPanel)
public:
    static constexpr int firstDay = 5;    // wins count from this day on
    static constexpr int winsBefore = 3;  // the prompt comes with the third such win
    static constexpr int maxAsks = 3;     // in all, whatever the answers
    static constexpr int laterDays = 7;   // device days a "Later" keeps it away

    int N = 0;
    int Nmax = 259200;  // three days in seconds
    bool reviewInfoRequested = false;
    int stars = 5;
    std::vector<Ref<Image>> starImages;
    Ref<GameObject> card;  // the window that pops in

    // A won level: counts it toward the next ask.
    void CountWin();
    // A won level: counts it and shows the panel when its time has come. True when shown.
    bool LevelWon();
    // Shows the panel if it is due and calls `then` once it is answered (at once, and false, when not due).
    bool AskThen(std::function<void()> then);
    // Whether the panel may show now (see the class comment).
    static bool Due();
    // The device's local calendar day as a day count, for waits in whole days.
    static int DeviceDay();

    void Show();
    void OnClickRateUs();
    void OnClickLater();
    void OnClickNoThanks();
    void SetStars(int count);

    void Inspect(nlohmann::json& out) const override;

private:
    Routine ShowSequence();
    Routine RequestReviewInfo();
    Routine ClickSequence();
    Routine ReviewFlow();
    void Hide();
    bool rating_ = false;
    std::function<void()> then_;  // where the player goes once answered
};
