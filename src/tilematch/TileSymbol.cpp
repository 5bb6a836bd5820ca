/*
 * Mirrors the face's drawing state onto the corner mark on each update, so a change of value,
 * order or colour needs no notification.
 */
#include "tilematch/TileSymbol.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "shell/AccessibilitySettings.h"
#include "tilematch/Tile.h"

void TileSymbol::Update() {
    SpriteRenderer* m = mark.get();
    SpriteRenderer* f = face.get();
    if (!m) return;
    const Tile* tile = gameObject.GetComponent<Tile>();
    const auto& symbols = Sprites::GetSet("TileSymbols");
    const bool shown = AccessibilitySettings::TileSymbols() && tile && tile->value > 0 && !symbols.empty() && f &&
                       f->sprite;
    m->SetEnabled(shown);
    if (!shown) return;
    // Values start at 1, so value 1 takes entry 0; with 8 symbols, value 9 wraps back to entry 0.
    m->sprite = symbols[static_cast<size_t>(tile->value - 1) % symbols.size()];
    m->sortingLayerName = f->sortingLayerName;
    m->sortingOrder = f->sortingOrder;
    m->color = f->color;
}
