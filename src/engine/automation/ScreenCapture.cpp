/*
 * Hands the capture to the renderer and turns a failure into a readable reason, leaving `why`
 * untouched on success.
 */
#include "engine/automation/ScreenCapture.h"

#include "engine/render/Renderer.h"

bool ScreenCapture::Save(const std::string& file, int width, int height, std::string& why) {
    if (Renderer::Screenshot(file, width, height)) return true;
    why = "could not render or write " + file + " (see the log)";
    return false;
}
