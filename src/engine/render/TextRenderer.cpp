/*
 * Turns text into SDL textures and keeps them for reuse. Get works out the drawn size, builds a
 * key from what affects the pixels and looks it up; on a miss Compose draws the lines into a
 * surface, which becomes a texture at the front of lru_. index_ maps each key to its list entry,
 * and bytes_ follows the texel memory, so the three must change together. EndFrame evicts from the
 * back, and pointers returned by Get must not be used after it.
 */
#include "engine/render/TextRenderer.h"

#include <SDL2/SDL_ttf.h>

#include <cmath>

#include "engine/render/Fonts.h"
#include "engine/render/TextMetrics.h"
#include "engine/ui/Text.h"

namespace {
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.f)); }
// The colour's alpha is left out here, so changing only the alpha does not change the cache key.
SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), 255}; }

int HorizontalPart(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, float outputScale) : renderer_(renderer), scale_(outputScale) {}

TextRenderer::~TextRenderer() {
    // SDL_DestroyRenderer frees the textures of its renderer, so this object must be destroyed
    // before the renderer is.
    for (auto& e : lru_)
        if (e.drawn.texture) SDL_DestroyTexture(e.drawn.texture);
}

SDL_Surface* TextRenderer::Compose(const Text& text, int pixelSize, int wrapPx, int outlinePx, bool& tinted) {
    TTF_Font* fill = Fonts::Get(text.font, pixelSize);
    if (!fill) return nullptr;
    TTF_Font* edge = outlinePx > 0 ? Fonts::Get(text.font, pixelSize, outlinePx) : nullptr;
    // Without the outlined font the text is drawn plain, and the layout then reserves no room for
    // an edge.
    if (outlinePx > 0 && !edge) outlinePx = 0;
    TextLayout layout = TextMetrics::Layout(fill, text.text, wrapPx, text.lineSpacing, outlinePx);
    if (layout.width <= 0 || layout.height <= 0) return nullptr;

    // White times the colour mod gives the text colour. An outlined text has two colours, which a
    // single mod cannot produce, so both are baked in.
    tinted = outlinePx == 0;
    SDL_Color fillColor = tinted ? SDL_Color{255, 255, 255, 255} : ToSdl(text.color);
    SDL_Color edgeColor = ToSdl(text.outlineColor);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    // Transparent pixels carry the colour drawn first, so blending over them does not darken edges.
    SDL_Color base = outlinePx > 0 ? edgeColor : fillColor;
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, base.r, base.g, base.b, 0));
    int part = HorizontalPart(text.alignment);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const std::string& line = layout.lines[i];
        if (line.empty()) continue;
        // In a 100 pixel layout, a line of 61 starts at 0, 19 or 39.
        int x = part == 0 ? 0 : part == 1 ? (layout.width - layout.widths[i]) / 2 : layout.width - layout.widths[i];
        // Rounded from the exact position each time, so errors do not add up: a step of 20.4 gives
        // 0, 20, 41, 61.
        int y = static_cast<int>(std::lround(layout.lineStep * static_cast<float>(i)));
        if (edge) {
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(edge, line.c_str(), edgeColor)) {
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
                SDL_Rect at{x, y, s->w, s->h};
                SDL_BlitSurface(s, nullptr, out, &at);
                SDL_FreeSurface(s);
            }
        }
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(fill, line.c_str(), fillColor)) {
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
            // The outlined glyphs extend outlinePx beyond the letters on each side, so the fill
            // moves in by that much to sit in the middle.
            SDL_Rect at{x + outlinePx, y + outlinePx, s->w, s->h};
            SDL_BlitSurface(s, nullptr, out, &at);
            SDL_FreeSurface(s);
        }
    }
    return out;
}

const TextRenderer::Drawn* TextRenderer::Get(const Text& text, Vector2 box) {
    if (text.text.empty()) return nullptr;
    const int size = TextMetrics::DrawnSize(text, box, scale_);
    int pixelSize = std::max(1, static_cast<int>(std::lround(size * scale_)));
    int wrapPx = text.wrap ? std::max(1, static_cast<int>(std::floor(box.x * scale_))) : 0;
    int outlinePx = text.outline ? std::max(1, static_cast<int>(std::lround(text.outlineWidth * scale_))) : 0;

    std::string key;
    key.reserve(text.text.size() + 64);
    key += text.font;
    key += '|' + std::to_string(pixelSize) + '|' + std::to_string(wrapPx) + '|' + std::to_string(outlinePx) + '|' +
           std::to_string(static_cast<int>(text.alignment)) + '|' +
           std::to_string(std::lround(text.lineSpacing * 1000));
    // Colours count only when they are baked in; plain text shares one white texture among all
    // colours.
    if (outlinePx > 0) {
        SDL_Color f = ToSdl(text.color), o = ToSdl(text.outlineColor);
        key += '|' + std::to_string((f.r << 16) | (f.g << 8) | f.b) + '|' +
               std::to_string((o.r << 16) | (o.g << 8) | o.b);
    }
    // The text goes last, so a '|' inside it cannot be mistaken for a separator before another
    // field.
    key += '|';
    key += text.text;

    if (auto it = index_.find(key); it != index_.end()) {
        // splice moves the node without invalidating iterators or addresses, so index_ and
        // pointers already handed out stay right.
        lru_.splice(lru_.begin(), lru_, it->second);
        return &it->second->drawn;
    }
    bool tinted = true;
    SDL_Surface* s = Compose(text, pixelSize, wrapPx, outlinePx, tinted);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    Drawn d{t, s->w, s->h, tinted, ++made_};
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    lru_.push_front({std::move(key), d});
    // The key was moved into the entry, so it is read back from there.
    index_[lru_.front().key] = lru_.begin();
    bytes_ += static_cast<size_t>(d.width) * d.height * 4;
    return &lru_.front().drawn;
}

void TextRenderer::EndFrame() {
    // Eviction waits until here so that a Get late in the frame cannot free a texture returned
    // earlier in it.
    while (!lru_.empty() && (lru_.size() > maxEntries || bytes_ > maxBytes)) {
        Entry& e = lru_.back();
        bytes_ -= static_cast<size_t>(e.drawn.width) * e.drawn.height * 4;
        SDL_DestroyTexture(e.drawn.texture);
        index_.erase(e.key);
        lru_.pop_back();
    }
    Fonts::Trim();
}
