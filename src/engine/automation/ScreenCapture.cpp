#include "engine/automation/ScreenCapture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"

namespace {
// An SDL stream that appends what is written to a string: the picture is encoded in memory and then
// written as one whole file, with the data folder's checks (no symbolic links) and a rename.
size_t AppendToString(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
}
int CloseStream(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

bool EncodePng(SDL_Surface* surface, std::string& png) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    rw->write = AppendToString;
    rw->close = CloseStream;
    return IMG_SavePNG_RW(surface, rw, 1) == 0;
}
}  // namespace

bool ScreenCapture::Png(int width, int height, std::string& png, std::string& why) {
    SDL_Surface* surface = Renderer::RenderOffscreen(width, height);
    if (!surface) {
        why = "could not render (see the log)";
        return false;
    }
    if (!EncodePng(surface, png)) {
        Log::Error(std::string("screenshot: PNG encoding failed: ") + IMG_GetError());
        why = "could not encode the picture (see the log)";
        return false;
    }
    return true;
}

bool ScreenCapture::Save(const std::string& file, int width, int height, std::string& why) {
    std::string png;
    if (!Png(width, height, png, why)) return false;
    if (!Files::WriteAll(file, png)) {
        why = "could not write " + file + " (see the log)";
        return false;
    }
    return true;
}
