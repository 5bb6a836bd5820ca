#pragma once

#include "engine/core/Math.h"

class Button;
class ClientsPanel;
class Transform;

// The townsfolk album: the panel with its grid of cards, the enlarged copy of the progress display,
// the blocker that hurries it, and the cards themselves.
namespace TownsfolkUiBuilder {

// The album over `canvas`, slid out to the left until opened.
ClientsPanel* Album(Transform& canvas);

// The morning's affection booster at `at` in `parent`: a rewarded video that doubles the affection
// of today's serves through the album's SetAffectionBooster.
Button* AffectionBoost(Transform& parent, Vector2 at, ClientsPanel& album);

}  // namespace TownsfolkUiBuilder
