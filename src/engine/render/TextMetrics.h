#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

class Text;
typedef struct _TTF_Font TTF_Font;

// Lines of a text broken to a width, in pixels of the size it was laid out at.
struct TextLayout {
    std::vector<std::string> lines;
    std::vector<int> widths;  // per line, outline included
    int lineHeight = 0;       // one line, outline included
    float lineStep = 0;       // top of one line to the next
    int width = 0;            // widest line
    int height = 0;           // first line top to last line bottom
};

// Text measurement for layout: the same line breaking the renderer draws with.
class TextMetrics {
public:
    // Size in reference pixels of `text` in `font` at `size`, wrapped within `wrapWidth` pixels
    // (0 or less: no wrapping). An unknown font measures with the default one; no font: 0 x 0.
    static Vector2 Measure(const std::string& font, int size, const std::string& text, float wrapWidth = 0,
                           float lineSpacing = 1);
    // Breaks `text` into lines no wider than `wrapWidth` (0: only at newlines). A word wider than
    // the line is split between characters.
    static TextLayout Layout(TTF_Font* font, const std::string& text, int wrapWidth, float lineSpacing,
                             int outline = 0);
    // The largest size from maxSize down to minSize at which the text fits `box` (reference pixels).
    static int BestFitSize(const std::string& font, int maxSize, int minSize, const std::string& text, Vector2 box,
                           bool wrap, float lineSpacing);
    // The size `text` is drawn at in `box` on a screen of `outputScale` pixels per reference pixel:
    // its own grown by Text::sizeScale as far as it fits (never below its own), or its best fit
    // from the grown size down. Fitting counts the outline and the output's whole pixel sizes.
    static int DrawnSize(const Text& text, Vector2 box, float outputScale = 1);
};
