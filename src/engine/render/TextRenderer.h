#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"

class Text;

// Text fields drawn into textures on one SDL renderer, cached per (font, size, text, wrap width,
// outline, colours) with a least-recently-used bound. Text without outline is drawn white and
// tinted at draw time, so colour and alpha tweens do not make new textures.
class TextRenderer {
public:
    struct Drawn {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  // texels (output pixels)
        bool tinted = true;         // colour mod with the text colour; else only alpha
        uint64_t serial = 0;        // new for every texture made, even at a freed one's address
    };

    TextRenderer(SDL_Renderer* renderer, float outputScale);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The texture of the text laid out in a `box` of reference pixels, or nullptr (empty text, no font).
    const Drawn* Get(const Text& text, Vector2 box);
    // Frees textures beyond the bounds, least recently used first.
    void EndFrame();

    size_t maxEntries = 192;
    size_t maxBytes = 12u << 20;
    size_t bytes() const { return bytes_; }
    size_t entries() const { return lru_.size(); }
    float outputScale() const { return scale_; }

private:
    struct Entry {
        std::string key;
        Drawn drawn;
    };
    SDL_Surface* Compose(const Text& text, int pixelSize, int wrapPx, int outlinePx, bool& tinted);

    SDL_Renderer* renderer_;
    float scale_;
    std::list<Entry> lru_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    size_t bytes_ = 0;
    uint64_t made_ = 0;
};
