/*
 * Breaks text into lines, measures them with SDL_ttf and searches for the largest font size that
 * fits a box. Layout does the breaking; Measure calls it in reference pixels without an outline,
 * FitsAt in output pixels with one. BestFitSize searches on top of Measure and DrawnSize on top of
 * FitsAt, both by halving the range, which relies on larger sizes not fitting once a smaller one
 * fails. No state is kept here between calls.
 */
#include "engine/render/TextMetrics.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Fonts.h"
#include "engine/ui/Text.h"

namespace {
// Empty text and text SDL_ttf cannot measure both count as 0 wide, so they fit any line.
int Width(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Steps over UTF-8 continuation bytes (10xxxxxx) so that a cut never lands inside a character:
// from 0 in "é", which is two bytes, it returns 2.
size_t NextCodePoint(const std::string& s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// Splits a word that is wider than the line between characters.
void SplitLongWord(TTF_Font* font, const std::string& word, int wrap, std::vector<std::string>& out,
                   std::string& rest) {
    std::string remaining = word;
    while (Width(font, remaining) > wrap) {
        // The cut starts after the first character, even if that alone is wider than the line.
        // Each round thus removes something and the loop ends.
        size_t cut = NextCodePoint(remaining, 0), next = cut;
        while (next < remaining.size() && Width(font, remaining.substr(0, next)) <= wrap) {
            cut = next;
            next = NextCodePoint(remaining, next);
        }
        if (next >= remaining.size() && Width(font, remaining.substr(0, next)) <= wrap) cut = next;
        out.push_back(remaining.substr(0, cut));
        remaining = remaining.substr(cut);
    }
    // The tail that fits is not pushed: it becomes the caller's current line, so following words
    // can still join it.
    rest = remaining;
}
}  // namespace

TextLayout TextMetrics::Layout(TTF_Font* font, const std::string& text, int wrapWidth, float lineSpacing, int outline) {
    TextLayout layout;
    if (!font) return layout;
    size_t start = 0;
    // The test is <= so that text ending in a newline gets a last empty line: "a\n" gives "a" and
    // "". Empty text gives one empty line.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (wrapWidth <= 0) {
            layout.lines.push_back(para);
        } else {
            std::string line;
            size_t p = 0;
            bool any = false;
            while (p <= para.size()) {
                size_t sp = para.find(' ', p);
                std::string word = para.substr(p, sp == std::string::npos ? std::string::npos : sp - p);
                // `any` tells a line with no word yet from one whose first word was empty. With a
                // leading space the first word is "", and the next candidate becomes " a", so the
                // space is kept.
                std::string candidate = line.empty() && !any ? word : line + " " + word;
                if (Width(font, candidate) <= wrapWidth) {
                    line = candidate;
                } else if (line.empty() && !any) {
                    SplitLongWord(font, word, wrapWidth, layout.lines, line);
                } else {
                    // The space at which the line breaks is dropped; the word starts the next line
                    // without it.
                    layout.lines.push_back(line);
                    if (Width(font, word) > wrapWidth) SplitLongWord(font, word, wrapWidth, layout.lines, line);
                    else line = word;
                }
                any = true;
                if (sp == std::string::npos) break;
                p = sp + 1;
            }
            layout.lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    layout.lineHeight = TTF_FontHeight(font) + 2 * outline;
    layout.lineStep = TTF_FontLineSkip(font) * lineSpacing;
    for (auto& l : layout.lines) {
        int w = Width(font, l) + 2 * outline;
        layout.widths.push_back(w);
        layout.width = std::max(layout.width, w);
    }
    int n = static_cast<int>(layout.lines.size());
    // The last line counts with its full height, not its step: 3 lines with a step of 20.5 and a
    // height of 24 give ceil(41) + 24 = 65.
    layout.height = n == 0 ? 0 : static_cast<int>(std::ceil(layout.lineStep * (n - 1))) + layout.lineHeight;
    return layout;
}

Vector2 TextMetrics::Measure(const std::string& font, int size, const std::string& text, float wrapWidth,
                             float lineSpacing) {
    TTF_Font* f = Fonts::Get(font, size);
    if (!f || text.empty()) return {0, 0};
    TextLayout l = Layout(f, text, static_cast<int>(std::floor(wrapWidth)), lineSpacing);
    return {static_cast<float>(l.width), static_cast<float>(l.height)};
}

int TextMetrics::BestFitSize(const std::string& font, int maxSize, int minSize, const std::string& text, Vector2 box,
                             bool wrap, float lineSpacing) {
    minSize = std::max(1, std::min(minSize, maxSize));
    auto fits = [&](int size) {
        Vector2 m = Measure(font, size, text, wrap ? box.x : 0, lineSpacing);
        return m.y <= box.y + 0.5f && m.x <= box.x + 0.5f;
    };
    if (fits(maxSize)) return maxSize;
    int lo = minSize, hi = maxSize - 1;  // the answer is the largest fitting size in [lo, hi], else minSize
    int best = minSize;
    // For 10 to 40, once 40 has failed, 24 is tried; if it fits, 32 is next, and if that fails,
    // 28. `best` stays at minSize when nothing fits, so the result may still overflow the box.
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

namespace {
// Whether `text` at `size` fits `box` as the renderer lays it out at `outputScale`: whole output
// pixel sizes, the wrap width rounded down, the outline around the letters.
bool FitsAt(const Text& text, int size, Vector2 box, float outputScale) {
    // These roundings must match those in TextRenderer::Get, or a size judged to fit could be
    // drawn with other line breaks. Size 20 at scale 1.5 is measured at 30 pixels.
    const int pixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * outputScale)));
    TTF_Font* font = Fonts::Get(text.font, pixels);
    if (!font) return true;
    // At least 1, because Layout takes 0 as no wrapping.
    const int wrap = text.wrap ? std::max(1, static_cast<int>(std::floor(box.x * outputScale))) : 0;
    const int outline = text.outline ? std::max(1, static_cast<int>(std::lround(text.outlineWidth * outputScale))) : 0;
    const TextLayout l = TextMetrics::Layout(font, text.text, wrap, text.lineSpacing, outline);
    return static_cast<float>(l.width) <= box.x * outputScale + 0.5f &&
           static_cast<float>(l.height) <= box.y * outputScale + 0.5f;
}

// The largest size from `top` down to `bottom` that fits, else `bottom`.
int LargestFitting(const Text& text, int top, int bottom, Vector2 box, float outputScale) {
    bottom = std::max(1, std::min(bottom, top));
    if (FitsAt(text, top, box, outputScale)) return top;
    int lo = bottom, hi = top - 1, best = bottom;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (FitsAt(text, mid, box, outputScale)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}
}  // namespace

int TextMetrics::DrawnSize(const Text& text, Vector2 box, float outputScale) {
    const int grown = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * Text::sizeScale)));
    if (text.text.empty()) return grown;
    if (text.bestFit) return LargestFitting(text, grown, text.minFontSize, box, outputScale);
    // Without best fit, a size that was not grown is used unchecked. Otherwise the text's own size
    // is the floor: 20 with a sizeScale of 1.3 tries 26 first and never goes below 20, even if
    // that overflows.
    if (grown <= text.fontSize) return grown;
    return LargestFitting(text, grown, text.fontSize, box, outputScale);
}
