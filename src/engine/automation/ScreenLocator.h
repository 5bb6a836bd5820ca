#pragma once
#include <optional>
#include <string>

#include "engine/core/Math.h"

class GameObject;

// Where an object shows on the screen, in canvas pixels of the 1080x1920 reference screen with the
// origin at the lower left (the coordinates Input takes).
class ScreenLocator {
public:
    // UI elements: the centre of their rectangle. World objects: the centre of their sprite's
    // bounds, else of their tap area, else their position, through the main camera.
    static std::optional<Vector2> VisibleCentre(const GameObject& object, std::string* why = nullptr);
    static std::optional<Vector2> WorldToCanvas(Vector2 world, std::string* why = nullptr);
    // Automation screen points have their origin at the top left.
    static Vector2 FromTopLeft(Vector2 screen);
};
