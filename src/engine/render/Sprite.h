#pragma once
#include <string>

#include "engine/core/Math.h"

// A named picture from the sprite catalogue. Pixel sizes are the raster size; world size is
// pixels / pixelsPerUnit.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    // Nine-slice borders in pixels: left, top, right, bottom (all 0: not sliced).
    float border[4] = {0, 0, 0, 0};
    // Filled by the renderer when the picture is rasterised into an atlas.
    int atlas = -1;
    int atlasX = 0, atlasY = 0;
    bool rasterised = false;
    // Where the picture comes from: an SVG file (full path) or one emoji (UTF-8). Neither: empty.
    std::string svg;
    std::string emoji;

    Vector2 worldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
    bool sliced() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};
