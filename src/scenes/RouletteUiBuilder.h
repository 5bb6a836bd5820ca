#pragma once
#include "engine/core/Math.h"

class ClientsPanel;
class Roulette;
class RewardCasket;
class CasketRoulette;
class Transform;

// The prize wheels of the cafe: the affection wheel hosted by the townsfolk album, and the reward
// casket on the counter with its gift wheel.
namespace RouletteUiBuilder {

// The affection wheel over `overlay` (above the album), and the album's button that opens it.
Roulette* AffectionRoulette(ClientsPanel& album, Transform& overlay);

// The reward casket at `at` on `canvas`; its gift wheel comes with GiftWheel.
RewardCasket* Casket(Transform& canvas, Vector2 at);

// The casket's gift wheel over `overlay`, opened by `casket` once it is full.
CasketRoulette* GiftWheel(Transform& overlay, RewardCasket& casket);

}  // namespace RouletteUiBuilder
