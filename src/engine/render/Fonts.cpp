/*
 * Opens fonts on demand and shares them through a least-recently-used cache keyed by name, pixel
 * size and outline. File locates or loads a font's data once and remembers the outcome; Get and
 * OpenPrivate both build their fonts from it while holding FaceMutex. Get may push the cache past
 * its bound, because only Trim and Shutdown close cached fonts, which keeps the pointers it handed
 * out usable until then.
 */
#include "engine/render/Fonts.h"

#include <SDL2/SDL_ttf.h>

#include <list>
#include <memory>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace {
constexpr size_t kMaxOpenFonts = 48;

// Small fonts are kept in memory; the big emoji font is read from disk on demand, so its
// megabytes never count against the game's memory.
constexpr size_t kInMemoryLimit = 2 * 1024 * 1024;

// Empty bytes with missing false mean the file is over the memory limit and is opened from path
// each time.
struct FontFile {
    std::string path;
    std::string bytes;
    bool missing = false;
};

struct OpenFont {
    std::string key;
    TTF_Font* font = nullptr;
};

struct State {
    // Guards files only, since OpenPrivate reaches that map from other threads; lru and open have
    // no lock.
    std::mutex filesMutex;
    std::unordered_map<std::string, std::unique_ptr<FontFile>> files;
    std::list<OpenFont> lru;  // front: most recently used
    // Holding list iterators works because moving a node to the front, or removing another node,
    // leaves them valid.
    std::unordered_map<std::string, std::list<OpenFont>::iterator> open;
};

State& S() {
    static State s;
    return s;
}

// The bytes of a font file; FreeType reads glyphs from them for as long as a face lives.
const FontFile* File(const std::string& name) {
    std::lock_guard lock(S().filesMutex);
    // A slot is filled once, failures included, so a missing font is not looked for again. The
    // returned pointer stays good until Shutdown clears the map.
    auto& slot = S().files[name];
    if (!slot) {
        slot = std::make_unique<FontFile>();
        slot->path = Files::ContentPath() + "/fonts/" + name + ".ttf";
        // The name becomes part of a path, so it is checked before the disk is touched.
        bool found = Files::IsSafeName(name) && Files::Exists(slot->path);
        SDL_RWops* rw = found ? SDL_RWFromFile(slot->path.c_str(), "rb") : nullptr;
        Sint64 size = rw ? SDL_RWsize(rw) : -1;
        if (rw) SDL_RWclose(rw);
        if (size > 0 && static_cast<size_t>(size) <= kInMemoryLimit) {
            auto bytes = Files::ReadAll(slot->path);
            if (bytes) slot->bytes = std::move(*bytes);
            else slot->missing = true;
        } else if (size <= 0) {
            slot->missing = true;
        }
        if (slot->missing) {
            slot->missing = true;
            Log::ErrorOnce("font missing: " + name);
        }
    }
    return slot.get();
}

// The 1 hands the stream to SDL_ttf, which closes it with the font or on failure. In-memory bytes
// are read in place, so the FontFile must outlive the font.
TTF_Font* OpenFromFile(const FontFile* f, int pixelSize) {
    SDL_RWops* rw = f->bytes.empty() ? SDL_RWFromFile(f->path.c_str(), "rb")
                                     : SDL_RWFromConstMem(f->bytes.data(), static_cast<int>(f->bytes.size()));
    return rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
}
}  // namespace

std::mutex& Fonts::FaceMutex() {
    static std::mutex m;
    return m;
}

bool Fonts::EnsureTtf() {
    static std::once_flag once;
    static bool ok = false;
    // Other threads wait here until the first has finished, so ok is settled before it is read.
    std::call_once(once, [] {
        ok = TTF_WasInit() > 0 || TTF_Init() == 0;
        if (!ok) Log::Error(std::string("text unavailable: ") + TTF_GetError());
    });
    return ok;
}

TTF_Font* Fonts::Get(const std::string& name, int pixelSize, int outline) {
    if (!EnsureTtf() || pixelSize <= 0) return nullptr;
    std::string key = name + "|" + std::to_string(pixelSize) + "|" + std::to_string(outline);
    auto& st = S();
    if (auto it = st.open.find(key); it != st.open.end()) {
        st.lru.splice(st.lru.begin(), st.lru, it->second);
        return it->second->font;
    }
    const FontFile* file = File(name);
    if (file->missing) {
        if (name == defaultFont) return nullptr;
        Log::ErrorOnce("font " + name + " replaced by " + defaultFont);
        // Recurses once at most, since a missing default returned above. The font is cached under
        // the default's name only, so an unknown name passes through here on each request.
        return Get(defaultFont, pixelSize, outline);
    }
    TTF_Font* font = nullptr;
    {
        std::lock_guard lock(FaceMutex());
        font = OpenFromFile(file, pixelSize);
        if (font && outline > 0) TTF_SetFontOutline(font, outline);
    }
    if (!font) {
        Log::ErrorOnce("font unreadable: " + name + " (" + TTF_GetError() + ")");
        return nullptr;
    }
    st.lru.push_front({key, font});
    st.open[key] = st.lru.begin();
    return font;
}

// Has no fallback to the default font and bypasses the cache; a missing font gives nullptr.
TTF_Font* Fonts::OpenPrivate(const std::string& name, int pixelSize) {
    if (!EnsureTtf()) return nullptr;
    const FontFile* file = File(name);
    if (file->missing) return nullptr;
    std::lock_guard lock(FaceMutex());
    return OpenFromFile(file, pixelSize);
}

void Fonts::ClosePrivate(TTF_Font* font) {
    if (!font) return;
    std::lock_guard lock(FaceMutex());
    TTF_CloseFont(font);
}

void Fonts::Trim() {
    auto& st = S();
    while (st.lru.size() > kMaxOpenFonts) {
        // A reference into the list node, so the font is closed and its key erased from the map
        // before pop_back destroys it.
        auto& last = st.lru.back();
        {
            std::lock_guard lock(FaceMutex());
            TTF_CloseFont(last.font);
        }
        st.open.erase(last.key);
        st.lru.pop_back();
    }
}

// Fonts are closed before the bytes they read from are freed. Private fonts are not tracked here,
// so their owners must close them before this runs.
void Fonts::Shutdown() {
    auto& st = S();
    {
        std::lock_guard lock(FaceMutex());
        for (auto& f : st.lru) TTF_CloseFont(f.font);
    }
    st.lru.clear();
    st.open.clear();
    std::lock_guard lock(st.filesMutex);
    st.files.clear();
}
