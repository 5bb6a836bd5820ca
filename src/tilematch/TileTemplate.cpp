#include "tilematch/TileTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/TapArea.h"
#include "tilematch/Tile.h"

Vector2 TileTemplate::Size() const { return body ? body->worldSize() : fallbackSize; }

GameObject* TileTemplate::Instantiate(Transform& parent) const {
    GameObject* g = GameObject::Create("Tile", &parent);
    auto* bodyRenderer = g->AddComponent<SpriteRenderer>();
    bodyRenderer->sprite = body;
    auto* box = g->AddComponent<TapArea>();
    const Vector2 size = Size();
    // The face only: the side and the shadow do not take taps.
    box->size = {size.x - 10.f / Screen::pixelsPerUnit, size.y - 18.f / Screen::pixelsPerUnit};
    box->offset = faceOffset;

    GameObject* shadowObject = GameObject::Create("Shadow", &g->transform);
    shadowObject->transform.localPosition = {shadowOffset.x, shadowOffset.y, 0};
    auto* shadowRenderer = shadowObject->AddComponent<SpriteRenderer>();
    shadowRenderer->sprite = shadow;
    if (!shadow) shadowRenderer->color = Color::clear();

    GameObject* face = GameObject::Create("Face", &g->transform);
    face->transform.localPosition = {faceOffset.x, faceOffset.y, 0};
    face->AddComponent<SpriteRenderer>();

    g->AddComponent<Tile>();
    return g;
}
