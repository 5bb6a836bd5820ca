#pragma once
#include <string>

struct SDL_Surface;
struct Sprite;
typedef struct _TTF_Font TTF_Font;

// Turns a sprite's source (SVG file or emoji glyph) into pixels. One instance per thread: each
// keeps its own emoji font object.
class SpriteRasteriser {
public:
    struct Job {
        std::string name;
        std::string svg;
        std::string emoji;
        int width = 0;  // target pixels
        int height = 0;
    };
    static Job JobFor(const Sprite& sprite, float scale);

    SpriteRasteriser() = default;
    ~SpriteRasteriser();
    SpriteRasteriser(const SpriteRasteriser&) = delete;
    SpriteRasteriser& operator=(const SpriteRasteriser&) = delete;

    // An ARGB8888 surface of exactly width x height, or nullptr (logged) when the source is
    // missing, malformed or has no glyph: that sprite then draws nothing.
    SDL_Surface* Rasterise(const Job& job);

    // Area-averaging resize (premultiplied, so edges do not darken); returns a new surface.
    static SDL_Surface* Resample(SDL_Surface* source, int width, int height);

    // Emoji glyphs come at this size from the colour font (its only bitmap strike).
    static constexpr int emojiPointSize = 109;

private:
    SDL_Surface* FromSvg(const Job& job);
    SDL_Surface* FromEmoji(const Job& job);
    TTF_Font* emojiFont_ = nullptr;
    bool emojiTried_ = false;
};
