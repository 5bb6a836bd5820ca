#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class SpriteRenderer;
class Tile;

// The small corner mark of a tile face, one shape per face value ("TileSymbols" set), shown while
// the player's "Symbols on tiles" switch is on: faces then differ by shape as well as by colour.
// It follows the face's drawing order, colour and fade.
class TileSymbol : public Component {
    TC_COMPONENT(TileSymbol)
public:
    Ref<SpriteRenderer> mark;
    Ref<SpriteRenderer> face;

protected:
    void Update() override;
};
