#pragma once

class HouseAdPanel;

// The ads' pieces of scene content: the house-ad panel and banner, the reward button, the reward
// announcer and the rate panel, in the game's art kit.
namespace AdsUiBuilder {

// Once per scene build: the run's ad manager, the house ads' views and the automation commands.
void Install();

}  // namespace AdsUiBuilder
