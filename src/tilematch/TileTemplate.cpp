/*
 * Assembles a tile as a small object tree: the root carries the body picture, the tap area and the
 * tile logic, while shadow, face and symbol are child objects placed by offsets from the root. The
 * face gets no sprite here, so it stays blank until one is assigned.
 */
#include "tilematch/TileTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/TapArea.h"
#include "tilematch/Tile.h"
#include "tilematch/TileSymbol.h"

Vector2 TileTemplate::Size() const { return body ? body->worldSize() : fallbackSize; }

GameObject* TileTemplate::Instantiate(Transform& parent) const {
    GameObject* g = GameObject::Create("Tile", &parent);
    auto* bodyRenderer = g->AddComponent<SpriteRenderer>();
    bodyRenderer->sprite = body;
    auto* box = g->AddComponent<TapArea>();
    const Vector2 size = Size();
    // The face only: the side and the shadow do not take taps.
    box->size = {size.x - 10.f / Screen::pixelsPerUnit, size.y - 18.f / Screen::pixelsPerUnit};
    // With the 150 by 170 pixel fallback body the area is 140 by 152, and the face offset moves it
    // 5 left and 9 up. That leaves 10 pixels uncovered on the right and 18 at the bottom.
    box->offset = faceOffset;

    GameObject* shadowObject = GameObject::Create("Shadow", &g->transform);
    shadowObject->transform.localPosition = {shadowOffset.x, shadowOffset.y, 0};
    auto* shadowRenderer = shadowObject->AddComponent<SpriteRenderer>();
    shadowRenderer->sprite = shadow;
    if (!shadow) shadowRenderer->color = Color::clear();

    GameObject* face = GameObject::Create("Face", &g->transform);
    face->transform.localPosition = {faceOffset.x, faceOffset.y, 0};
    auto* faceRenderer = face->AddComponent<SpriteRenderer>();

    g->AddComponent<Tile>();
    // The shape mark in the face's top-right corner (off unless the player asks for it).
    GameObject* symbol = GameObject::Create("Symbol", &g->transform);
    symbol->transform.localPosition = {faceOffset.x + 50.f / Screen::pixelsPerUnit,
                                       faceOffset.y + 54.f / Screen::pixelsPerUnit, 0};
    auto* mark = symbol->AddComponent<SpriteRenderer>();
    // Starts off so the mark, which has no sprite yet, stays hidden until TileSymbol::Update
    // decides.
    mark->SetEnabled(false);
    auto* symbolMark = g->AddComponent<TileSymbol>();
    symbolMark->mark = mark;
    symbolMark->face = faceRenderer;
    return g;
}
