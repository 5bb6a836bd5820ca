#pragma once
#include <mutex>
#include <string>

typedef struct _TTF_Font TTF_Font;

// The game's fonts from content/fonts, opened from memory once per (name, pixel size, outline).
// Frame thread only, except OpenPrivate/ClosePrivate which any thread may call.
class Fonts {
public:
    // The font, or the default font (logged once) when the name is unknown; nullptr when no font
    // file can be read at all. Valid until Trim() or Shutdown().
    static TTF_Font* Get(const std::string& name, int pixelSize, int outline = 0);
    // A font object of one's own (for a worker thread); close it with ClosePrivate.
    static TTF_Font* OpenPrivate(const std::string& name, int pixelSize);
    static void ClosePrivate(TTF_Font* font);
    // Closes the least recently used fonts beyond the cache bound.
    static void Trim();
    static void Shutdown();
    static bool EnsureTtf();
    static constexpr const char* defaultFont = "Comfortaa-Bold";
    static constexpr const char* emojiFont = "NotoColorEmoji";

private:
    // FreeType faces may only be created or freed by one thread at a time.
    static std::mutex& FaceMutex();
};
