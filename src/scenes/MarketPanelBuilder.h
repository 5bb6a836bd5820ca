#pragma once
#include <vector>

#include "engine/core/Math.h"

class Button;
class MarketItemHolder;
class MarketManager;
class PurchaseDemo;
class Transform;
struct Sprite;

// The market panel with its three tabs and item rows, the round buttons that open it, and the
// overlay of the first-purchase demonstration.
class MarketPanelBuilder {
public:
    // The market over everything on `canvas` (build it last), its tabs filled from the shipped tab
    // lists, reading the cafe's currency and bonus icons.
    static MarketManager* Build(Transform& canvas, const std::vector<const Sprite*>& currencySprites,
                                const std::vector<const Sprite*>& itemBonusSprites);
    // A round market button at `position` in `parent` that opens `market`, with the marker of new
    // items on sale as its child "New".
    static Button* BuildMarketButton(const char* name, Transform& parent, Vector2 position, MarketManager* market);
    // One item row under `parent` (the template of the list and every copy of it).
    static MarketItemHolder* BuildRow(Transform& parent);
    // The demonstration's banner and its button to go on, hidden until it runs.
    static PurchaseDemo* BuildPurchaseDemo(Transform& canvas);
};
