#pragma once
#include "engine/core/Math.h"

class ClientsPanel;
class Roulette;
class RewardCasket;
class CasketRoulette;
class Transform;

// The prize wheels of the cafe: the affection wheel hosted by the townsfolk album, and the reward
// casket of the morning screen with its gift wheel.
namespace RouletteUiBuilder {

// The casket's prizes ("CasketPrizes/" assets) in the order the wheel shows them.
inline constexpr const char* kCasketPrizes[] = {"Coins120", "Gems5", "Boomerang2", "Shuffle2", "Eraser2"};

// The affection wheel over `overlay` (above the album), and the album's button that opens it.
Roulette* AffectionRoulette(ClientsPanel& album, Transform& overlay);

// The reward casket at `at` in `parent`; its gift wheel comes with GiftWheel.
RewardCasket* Casket(Transform& parent, Vector2 at);

// The casket's gift wheel over `overlay`, opened by `casket` once it is full.
CasketRoulette* GiftWheel(Transform& overlay, RewardCasket& casket);

}  // namespace RouletteUiBuilder
