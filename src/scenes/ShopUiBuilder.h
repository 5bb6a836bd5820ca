#pragma once
#include "engine/core/Math.h"

class Button;
class GameObject;
class IAPOfferManager;
class IAPPopup;
class MarketIAP;
class Transform;

// The premium shop's scene content: the shop panel with its pack rows, the offer strip with its
// cards, the currency popup, and the sandbox store's confirm sheet.
namespace ShopUiBuilder {

// Once per scene build: the run's sandbox store with the shipped catalogue, its confirm sheet and
// the automation's `store` command.
void Install();

// The premium shop of a play screen: the panel and the currency popup over `overlay` (built after
// the rest of it), and a shop button on `morning` when given. Returns the shop.
MarketIAP* Build(Transform& overlay, Transform* morning);

// The premium shop over everything on `canvas` (build it after the rest of the screen).
MarketIAP* Panel(Transform& canvas);
// A round gem button with a plus that opens `shop` at `position` in `parent`.
Button* ShopButton(const char* name, Transform& parent, Vector2 position, MarketIAP* shop);
// The small green plus at the end of a gem counter that opens `shop`.
Button* PlusButton(const char* name, Transform& parent, Vector2 position, MarketIAP* shop);
// The offer strip at `at` in `parent`; each offer's own card opens on `overlay`.
IAPOfferManager* Offers(Transform& parent, Vector2 at, Transform& overlay, MarketIAP* shop);
// A taken pack's coins and gems fly from its announcement to these counters, as a client's pay does.
void PackFlights(MarketIAP& shop, GameObject* coinCounter, GameObject* gemCounter);
// The popup that offers coins or gems when the player cannot pay.
IAPPopup* CurrencyPopup(Transform& canvas, MarketIAP* shop);

}  // namespace ShopUiBuilder
