#pragma once
#include "engine/core/Math.h"
#include "engine/render/Camera.h"

class GameObject;
class Transform;
struct Sprite;

// The tile prefab: builds one tile object (body with its tap area, face and soft shadow).
struct TileTemplate {
    const Sprite* body = nullptr;
    const Sprite* shadow = nullptr;
    // Per-layer offset factors of the tiles built from it.
    Vector2 offsetMod{-0.045f, 0.05f};
    // Body size in field units when there is no sprite (headless tests).
    Vector2 fallbackSize{150.f / Screen::pixelsPerUnit, 170.f / Screen::pixelsPerUnit};
    // Where the face sits on the body (the body's side shows right and below).
    Vector2 faceOffset{-5.f / Screen::pixelsPerUnit, 9.f / Screen::pixelsPerUnit};
    Vector2 shadowOffset{6.f / Screen::pixelsPerUnit, -8.f / Screen::pixelsPerUnit};

    Vector2 Size() const;
    GameObject* Instantiate(Transform& parent) const;
};
