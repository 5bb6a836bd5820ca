#pragma once
#include <string>

// Renders the current frame off screen and writes it as a PNG (the driver's `screenshot`).
class ScreenCapture {
public:
    static bool Save(const std::string& file, int width, int height, std::string& why);
    // The same picture as PNG bytes (a problem report takes one along).
    static bool Png(int width, int height, std::string& png, std::string& why);
};
