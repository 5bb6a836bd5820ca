#pragma once

class ClientsPanel;
class Transform;

// The townsfolk album: the panel with its grid of cards, the enlarged copy of the progress display,
// the blocker that hurries it, and the cards themselves.
namespace TownsfolkUiBuilder {

// The album over `canvas`, slid out to the left until opened.
ClientsPanel* Album(Transform& canvas);

}  // namespace TownsfolkUiBuilder
