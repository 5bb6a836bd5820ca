/*
 * Makes an ARGB8888 surface of the exact size a job asks for, from an SVG file or an emoji glyph.
 * JobFor copies what is needed out of the sprite, and Rasterise picks FromEmoji or FromSvg. Both
 * bring their source to one pixel format through ToArgb and to the wanted size through Resample,
 * which filters with the per-axis weights from Taps. Failures come back as null, and a surface
 * that is returned belongs to the caller.
 */
#include "engine/render/SpriteRasteriser.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Fonts.h"
#include "engine/render/Sprite.h"

namespace {
SDL_Surface* NewSurface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // Starts fully transparent, which keeps the margins around a centred emoji clear.
    if (s) SDL_FillRect(s, nullptr, 0);
    return s;
}

// RGBA byte order (what the SVG rasteriser gives) to ARGB8888 in the same pixels: a full-screen
// picture is megabytes, and a converted copy would hold it twice for a moment.
SDL_Surface* SwizzleInPlace(SDL_Surface* s) {
    // This header only borrows the pixels of s. If it cannot be made, s is still untouched and
    // ToArgb converts by copying instead.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(s->pixels, s->w, s->h, 32, s->pitch,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    for (int y = 0; y < s->h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint8 b[4];
            // Reads the bytes in memory order, so the result does not depend on the machine's
            // endianness: bytes 10 20 30 FF (hex) become the value 0xFF102030.
            std::memcpy(b, &row[x], 4);  // R G B A in memory
            row[x] = (Uint32{b[3]} << 24) | (Uint32{b[0]} << 16) | (Uint32{b[1]} << 8) | b[2];
        }
    }
    // The new header takes over the pixel block and frees it the way SDL allocated it.
    out->flags = (out->flags & ~Uint32{SDL_PREALLOC}) | (s->flags & SDL_SIMD_ALIGNED);
    // Marking the old header as preallocated and clearing its pointer makes SDL_FreeSurface
    // release the header alone; freeing the block here would leave the new surface pointing at
    // dead memory.
    s->flags |= SDL_PREALLOC;
    s->pixels = nullptr;
    SDL_FreeSurface(s);
    return out;
}

// Consumes its argument: the result is either the same surface or a replacement for one already
// freed, so callers must go on with the result alone. Null passes through, which lets loaders be
// wrapped directly.
SDL_Surface* ToArgb(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    // In-place work needs pixels that the surface owns and that can be reached without locking;
    // other surfaces are converted into a copy.
    if (s->format->format == SDL_PIXELFORMAT_RGBA32 && !(s->flags & SDL_PREALLOC) && !SDL_MUSTLOCK(s)) {
        if (SDL_Surface* out = SwizzleInPlace(s)) return out;
    }
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

// First code point of a UTF-8 string.
Uint32 FirstCodePoint(const std::string& s) {
    if (s.empty()) return 0;
    // Bytes past the end read as 0, so a sequence cut short stays within the string.
    auto b = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    unsigned c = b(0);
    if (c < 0x80) return c;
    if ((c >> 5) == 6) return ((c & 0x1F) << 6) | (b(1) & 0x3F);
    if ((c >> 4) == 14) return ((c & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    // For example F0 9F 98 80 gives 0x1F000 from the second byte and 0x600 from the third,
    // together U+1F600.
    return ((c & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
}

// Weights of source cells [i, i+1) covered by the destination cell, for one axis.
struct Tap {
    int first = 0;
    std::vector<float> weights;
};
// Shrinking weighs source cells by overlap: from 3 to 2 cells the ratio is 1.5, so the first
// target covers cell 0 fully and half of cell 1, giving weights 2/3 and 1/3. Equal sizes give one
// weight of 1 per cell, a plain copy. Both sizes must be above zero.
std::vector<Tap> Taps(int src, int dst) {
    std::vector<Tap> taps(static_cast<size_t>(dst));
    double ratio = static_cast<double>(src) / dst;
    for (int d = 0; d < dst; ++d) {
        double a = d * ratio, b = (d + 1) * ratio;
        if (ratio < 1) {
            // Enlarging: sample linearly around the cell centre.
            double c = (d + 0.5) * ratio - 0.5;
            int i0 = static_cast<int>(std::floor(c));
            double f = c - i0;
            // Clamping repeats the edge cell. From 2 to 4 cells, the first centre falls at -0.25
            // and takes cell 0 alone; the second falls at 0.25 and mixes cells 0 and 1 by 0.75 and
            // 0.25.
            int lo = std::clamp(i0, 0, src - 1), hi = std::clamp(i0 + 1, 0, src - 1);
            taps[static_cast<size_t>(d)].first = lo;
            if (hi == lo) taps[static_cast<size_t>(d)].weights = {1.f};
            else taps[static_cast<size_t>(d)].weights = {static_cast<float>(1 - f), static_cast<float>(f)};
            continue;
        }
        // Capped at src, because rounding in the product could push the end just past the last
        // cell.
        int i0 = static_cast<int>(std::floor(a)), i1 = std::min(src, static_cast<int>(std::ceil(b)));
        Tap& t = taps[static_cast<size_t>(d)];
        t.first = i0;
        double total = 0;
        for (int i = i0; i < i1; ++i) {
            double w = std::min<double>(b, i + 1) - std::max<double>(a, i);
            t.weights.push_back(static_cast<float>(w));
            total += w;
        }
        // Scaled to sum to 1, so an area of one colour keeps its value.
        for (auto& w : t.weights) w = static_cast<float>(w / total);
    }
    return taps;
}
}  // namespace

// The job holds its own copies of the strings, so a worker thread can use it without reading the
// sprite. Sizes are rounded but kept at 1 or more: 3 pixels at scale 0.1 would otherwise round to
// 0 and give no picture.
SpriteRasteriser::Job SpriteRasteriser::JobFor(const Sprite& sprite, float scale) {
    Job j;
    j.name = sprite.name;
    j.svg = sprite.svg;
    j.emoji = sprite.emoji;
    j.width = std::max(1, static_cast<int>(std::lround(sprite.width * scale)));
    j.height = std::max(1, static_cast<int>(std::lround(sprite.height * scale)));
    return j;
}

SpriteRasteriser::~SpriteRasteriser() { Fonts::ClosePrivate(emojiFont_); }

// Works in two passes, first across each source row and then down the columns, so the cost per
// pixel is the sum of the two weight counts and not their product. The source stays the caller's.
SDL_Surface* SpriteRasteriser::Resample(SDL_Surface* source, int width, int height) {
    SDL_Surface* src = source->format->format == SDL_PIXELFORMAT_ARGB8888
                           ? source
                           : SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!src) return nullptr;
    SDL_Surface* dst = NewSurface(width, height);
    if (!dst) return nullptr;
    int sw = src->w, sh = src->h;
    // Premultiplied floats: horizontal pass into a temporary, then vertical.
    std::vector<float> row(static_cast<size_t>(width) * sh * 4);
    auto tx = Taps(sw, width), ty = Taps(sh, height);
    SDL_LockSurface(src);
    for (int y = 0; y < sh; ++y) {
        const Uint32* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
        for (int x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            const Tap& t = tx[static_cast<size_t>(x)];
            for (size_t k = 0; k < t.weights.size(); ++k) {
                Uint32 p = in[t.first + static_cast<int>(k)];
                // Colour is weighted by alpha so that clear pixels add none. Opaque red and clear
                // black mixed half and half give red 127.5 with alpha 0.5; the division in the
                // second pass restores red 255, and the pixel becomes 0x80FF0000, not a darker
                // red.
                float a = ((p >> 24) & 0xFF) / 255.f, w = t.weights[k] * a;
                acc[0] += w * ((p >> 16) & 0xFF);
                acc[1] += w * ((p >> 8) & 0xFF);
                acc[2] += w * (p & 0xFF);
                acc[3] += t.weights[k] * a;
            }
            float* o = &row[(static_cast<size_t>(y) * width + x) * 4];
            std::copy(acc, acc + 4, o);
        }
    }
    SDL_UnlockSurface(src);
    SDL_LockSurface(dst);
    for (int y = 0; y < height; ++y) {
        Uint32* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch);
        const Tap& t = ty[static_cast<size_t>(y)];
        for (int x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < t.weights.size(); ++k) {
                const float* p = &row[(static_cast<size_t>(t.first + static_cast<int>(k)) * width + x) * 4];
                for (int c = 0; c < 4; ++c) acc[c] += t.weights[k] * p[c];
            }
            float a = acc[3];
            Uint32 px = 0;
            // Nearly clear pixels are written as 0, which also avoids dividing by an alpha close
            // to zero.
            if (a > 1e-4f) {
                auto ch = [&](float v) { return static_cast<Uint32>(std::clamp(v / a, 0.f, 255.f) + 0.5f); };
                px = (static_cast<Uint32>(std::clamp(a, 0.f, 1.f) * 255.f + 0.5f) << 24) | (ch(acc[0]) << 16) |
                     (ch(acc[1]) << 8) | ch(acc[2]);
            }
            out[x] = px;
        }
    }
    SDL_UnlockSurface(dst);
    if (src != source) SDL_FreeSurface(src);
    return dst;
}

SDL_Surface* SpriteRasteriser::FromSvg(const Job& job) {
    SDL_RWops* rw = SDL_RWFromFile(job.svg.c_str(), "rb");
    if (!rw) {
        Log::Error("sprite " + job.name + ": cannot open " + job.svg);
        return nullptr;
    }
    SDL_Surface* s = nullptr;
    // A file that is not SVG leaves s null and is reported below as malformed. The loader does not
    // close the stream, so it is closed here in either case.
    if (IMG_isSVG(rw)) s = IMG_LoadSizedSVG_RW(rw, job.width, job.height);
    SDL_RWclose(rw);
    s = ToArgb(s);
    if (!s || s->w <= 0 || s->h <= 0) {
        if (s) SDL_FreeSurface(s);
        Log::Error("sprite " + job.name + ": malformed SVG " + job.svg);
        return nullptr;
    }
    if (s->w == job.width && s->h == job.height) return s;
    // The SVG keeps its own aspect; stretch the small rounding difference to the catalogue size.
    SDL_Surface* r = Resample(s, job.width, job.height);
    SDL_FreeSurface(s);
    return r;
}

SDL_Surface* SpriteRasteriser::FromEmoji(const Job& job) {
    // The font is opened on the first emoji and tried only once, so a missing font does not cost
    // another attempt for each sprite.
    if (!emojiTried_) {
        emojiTried_ = true;
        emojiFont_ = Fonts::OpenPrivate(Fonts::emojiFont, emojiPointSize);
        if (!emojiFont_) Log::ErrorOnce("emoji font unavailable: emoji sprites stay empty");
    }
    if (!emojiFont_) return nullptr;
    // Asked beforehand, because a font may draw a placeholder box for a character it lacks instead
    // of failing.
    if (!TTF_GlyphIsProvided32(emojiFont_, FirstCodePoint(job.emoji))) {
        Log::Error("sprite " + job.name + ": no emoji glyph for " + job.emoji);
        return nullptr;
    }
    SDL_Surface* g = ToArgb(TTF_RenderUTF8_Blended(emojiFont_, job.emoji.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!g) {
        Log::Error("sprite " + job.name + ": emoji did not render (" + TTF_GetError() + ")");
        return nullptr;
    }
    // Fit the glyph cell inside the sprite box, keeping its aspect, centred.
    float k = std::min(static_cast<float>(job.width) / g->w, static_cast<float>(job.height) / g->h);
    int w = std::max(1, static_cast<int>(std::lround(g->w * k))),
        h = std::max(1, static_cast<int>(std::lround(g->h * k)));
    SDL_Surface* fitted = Resample(g, w, h);
    SDL_FreeSurface(g);
    if (!fitted) return nullptr;
    if (w == job.width && h == job.height) return fitted;
    SDL_Surface* out = NewSurface(job.width, job.height);
    if (out) {
        // Copies colour and alpha as they are; blending onto the clear surface would multiply the
        // colours by alpha and darken soft edges.
        SDL_SetSurfaceBlendMode(fitted, SDL_BLENDMODE_NONE);
        SDL_Rect at{(job.width - w) / 2, (job.height - h) / 2, w, h};
        SDL_BlitSurface(fitted, nullptr, out, &at);
    }
    SDL_FreeSurface(fitted);
    return out;
}

// Emoji takes precedence if a job has both sources. A job with neither gives null without a log
// line.
SDL_Surface* SpriteRasteriser::Rasterise(const Job& job) {
    if (job.width <= 0 || job.height <= 0) return nullptr;
    if (!job.emoji.empty()) return FromEmoji(job);
    if (!job.svg.empty()) return FromSvg(job);
    return nullptr;
}
