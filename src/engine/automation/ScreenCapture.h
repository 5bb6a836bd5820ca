#pragma once
#include <string>

// Renders the current frame off screen and writes it as a PNG (the driver's `screenshot`).
class ScreenCapture {
public:
    static bool Save(const std::string& file, int width, int height, std::string& why);
};
