#pragma once
#include <string>

#include "ads/RewardedVideoAdType.h"
#include "engine/core/Math.h"

class AdRewardAnnouncer;
class RateUsPanel;
class RewardButton;
class Transform;

// The ads' pieces of scene content: the house-ad panel and banner, the reward button, the reward
// announcer and the rate panel, in the game's art kit.
namespace AdsUiBuilder {

// Once per scene build: the run's ad manager, the house ads' views and the automation commands.
void Install();

// What a reward button says in its three looks.
struct RewardButtonTexts {
    std::string ready;  // e.g. "Triple it!"
    std::string waiting = "Loading\xE2\x80\xA6";
    std::string gained = "Received!";
};

// A reward button for `adType`: an orange pill with the video mark when a video is ready, grey
// with an hourglass while it waits for one, green with a tick once the reward came. The caller
// adds the reward to its adAction.
RewardButton* RewardButtonView(const char* name, Transform& parent, Vector2 at, Vector2 size,
                               RewardedVideoAdType adType, const RewardButtonTexts& texts, int fontSize = 50);

// The ribbon that slides down from the top of `canvas` with a reward's text.
AdRewardAnnouncer* Announcer(Transform& canvas);

// The rate panel over `canvas`, hidden until shown.
RateUsPanel* RatePanel(Transform& canvas);

}  // namespace AdsUiBuilder
