// Tells whether every two tile faces can be told apart by players who see colour differently.
// Each face is drawn at tile size over the tile's face colour, then seen five ways: as it is, in
// greyscale, and through the protanopia, deuteranopia and tritanopia simulations of Machado,
// Oliveira and Fernandes (2009, severity 1.0, applied to linear sRGB). Two faces are compared as
// a glance sees them: both are averaged down to 10 x 10 cells and the distance is the mean CIE76
// colour difference (Delta E*ab) of the cells. A pair closer than the threshold in any view fails.
#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/render/Fonts.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRasteriser.h"
#include "engine/render/Sprites.h"

namespace {
constexpr int kFacePixels = 100;  // a face's size on the 1080 x 1920 screen
// Set from --cells before the first Draw and not to be changed afterwards: each face's ink and
// cells hold kCells x kCells entries, and Distance walks two faces by the same index. A value that
// does not divide kFacePixels would leave the pixels at the right and bottom edges out of the
// cells.
int kCells = 10;                  // cells per side; a divisor of kFacePixels
// Below these mean Delta E two faces read as one at a glance: about half the median pair's distance
// in each view (median 34 normal, 26-27 protan/deutan, 25 tritan; 12 greyscale, where only
// lightness is left to tell them by).
constexpr double kDefaultThreshold = 18;
constexpr double kDefaultGreyThreshold = 7;
// The position of greyscale in kViews; it picks the lower threshold in main, so it must follow if
// the table is reordered.
constexpr int kGreyView = 1;

using Matrix = std::array<double, 9>;
// The matrix is stored row by row and multiplies a linear RGB colour, so m[0] to m[2] make the new
// red.
struct View {
    const char* name;
    Matrix m;
};
constexpr Matrix kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Luminance (Rec. 709 weights) in all three channels.
constexpr Matrix kGrey = {0.2126, 0.7152, 0.0722, 0.2126, 0.7152, 0.0722, 0.2126, 0.7152, 0.0722};
// Each row adds up to about 1, so white and greys pass through unchanged. The negative entries can
// push a strong colour out of range: pure blue gets a red of -0.204868, which Apply clamps to 0.
constexpr Matrix kProtan = {0.152286, 1.052583,  -0.204868, 0.114503, 0.786281,
                            0.099216, -0.003882, -0.048116, 1.051998};
constexpr Matrix kDeutan = {0.367322, 0.860646, -0.227968, 0.280085, 0.672501, 0.047413, -0.011820, 0.042940, 0.968881};
constexpr Matrix kTritan = {1.255528, -0.076749, -0.178779, -0.078411, 0.930809,
                            0.147602, 0.004733,  0.691367,  0.303900};
const View kViews[] = {{"normal", kIdentity},
                       {"greyscale", kGrey},
                       {"protanopia", kProtan},
                       {"deuteranopia", kDeutan},
                       {"tritanopia", kTritan}};
// Must equal the number of entries in kViews: it sizes the per-view arrays in Face and bounds the
// loops over the table.
constexpr int kViewCount = 5;

struct Rgb {
    double r = 0, g = 0, b = 0;
};
struct Lab {
    double l = 0, a = 0, b = 0;
};

// Decodes one sRGB channel, given as 0 to 1, to linear light; an encoded 0.5 becomes about 0.214.
// Averaging and the view matrices work on these linear values.
double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
// The inverse of ToLinear. Clamping first keeps WriteSheet's rounded result within 0 to 255, so a
// channel cannot spill into its neighbour when packed.
double ToEncoded(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// Clamps each channel after the matrix, which makes the step non-linear: applying a view to an
// average can differ from averaging viewed pixels. Draw therefore applies it to each pixel first.
Rgb Apply(const Matrix& m, Rgb c) {
    return {std::clamp(m[0] * c.r + m[1] * c.g + m[2] * c.b, 0.0, 1.0),
            std::clamp(m[3] * c.r + m[4] * c.g + m[5] * c.b, 0.0, 1.0),
            std::clamp(m[6] * c.r + m[7] * c.g + m[8] * c.b, 0.0, 1.0)};
}

// Linear sRGB to CIELAB, D65 white.
Lab ToLab(Rgb c) {
    // Dividing by the white point brings white to about 1 on each axis, so it comes out as
    // lightness 100 with a and b near 0. The y row needs no division, as its weights already add
    // up to 1.
    const double x = (0.4124 * c.r + 0.3576 * c.g + 0.1805 * c.b) / 0.95047;
    const double y = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    const double z = (0.0193 * c.r + 0.1192 * c.g + 0.9505 * c.b) / 1.08883;
    // The cube root gives way to a straight line below about 0.0089, where it would be too steep.
    // At t = 0 the line gives 16/116, so black gets lightness 116 * 16/116 - 16 = 0.
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// A face as drawn: kFacePixels square, linear RGB, over the tile's face colour.
struct Face {
    std::string name;
    std::string emoji;
    // Empty until Draw succeeds; main uses that to drop faces without a picture.
    std::vector<Rgb> pixels;
    std::vector<double> alpha;
    // Depends on alpha alone, so one list serves all views. It has the same row-by-row order as
    // cells, which lets Distance use one index for both.
    std::vector<bool> ink;                           // per cell: the face covers at least a quarter of it
    std::array<std::vector<Lab>, kViewCount> cells;  // per view, kCells x kCells
    // Weighted by alpha, so bare tile around the face does not dilute it. Distance reads it only
    // with --mean.
    std::array<Lab, kViewCount> mean;                // per view, the face's average colour
};

Rgb TileColour() {
    // The middle of the tile body is the ground every face is drawn on.
    Rgb fallback{ToLinear(0.98), ToLinear(0.95), ToLinear(0.88)};
    // The colour is sampled from the rasterised tile body; the fixed cream above stands in when
    // the sprite or its picture is not available.
    const Sprite* body = Sprites::Get("TileBody");
    if (!body) return fallback;
    SpriteRasteriser r;
    SDL_Surface* s = r.Rasterise(SpriteRasteriser::JobFor(*body, 1));
    if (!s) return fallback;
    const auto* px = static_cast<const uint32_t*>(s->pixels);
    // The pitch is the row length in bytes and may include padding, so it is divided by 4 to step
    // in 32-bit pixels rather than using the width. The pixel is copied out before the surface is
    // freed.
    const uint32_t p = px[(s->h / 2) * (s->pitch / 4) + s->w / 2];
    SDL_FreeSurface(s);
    return {ToLinear(((p >> 16) & 255) / 255.0), ToLinear(((p >> 8) & 255) / 255.0), ToLinear((p & 255) / 255.0)};
}

// Rasterises the emoji through a temporary sprite, then derives alpha, ink, means and cells from
// that one picture. Returns false before touching the face when there is no picture, so a new face
// keeps its empty pixels.
bool Draw(Face& face, Rgb ground) {
    Sprite sprite;
    sprite.name = face.name;
    sprite.emoji = face.emoji;
    sprite.width = sprite.height = kFacePixels;
    SpriteRasteriser r;
    SDL_Surface* s = r.Rasterise(SpriteRasteriser::JobFor(sprite, 1));
    if (!s) return false;
    face.pixels.assign(kFacePixels * kFacePixels, {});
    face.alpha.assign(kFacePixels * kFacePixels, 0);
    const auto* px = static_cast<const uint32_t*>(s->pixels);
    for (int y = 0; y < kFacePixels; ++y)
        for (int x = 0; x < kFacePixels; ++x) {
            // Read as alpha, red, green, blue from the highest byte down. The loops cover
            // kFacePixels in both directions, the size asked for through the sprite's width and
            // height.
            const uint32_t p = px[y * (s->pitch / 4) + x];
            const double a = ((p >> 24) & 255) / 255.0;
            face.alpha[static_cast<size_t>(y * kFacePixels + x)] = a;
            // Straight alpha over the ground, in linear light.
            Rgb c{ToLinear(((p >> 16) & 255) / 255.0), ToLinear(((p >> 8) & 255) / 255.0), ToLinear((p & 255) / 255.0)};
            // Half-covered ink of 0.2 over a ground of 0.8 gives 0.5 * 0.2 + 0.5 * 0.8 = 0.5.
            face.pixels[static_cast<size_t>(y * kFacePixels + x)] = {a * c.r + (1 - a) * ground.r,
                                                                     a * c.g + (1 - a) * ground.g,
                                                                     a * c.b + (1 - a) * ground.b};
        }
    SDL_FreeSurface(s);
    // Pixels per cell side, 10 by default; exact because kCells divides kFacePixels.
    const int cell = kFacePixels / kCells;
    face.ink.clear();
    for (int cy = 0; cy < kCells; ++cy)
        for (int cx = 0; cx < kCells; ++cx) {
            double covered = 0;
            for (int y = cy * cell; y < (cy + 1) * cell; ++y)
                for (int x = cx * cell; x < (cx + 1) * cell; ++x)
                    covered += face.alpha[static_cast<size_t>(y * kFacePixels + x)];
            // Alpha is summed rather than pixels counted, so soft edges count in part. A 10 x 10
            // cell needs a sum of 25: 25 opaque pixels or 50 half-transparent ones.
            face.ink.push_back(covered >= 0.25 * cell * cell);
        }
    for (int v = 0; v < kViewCount; ++v) {
        Rgb sum;
        double weight = 0;
        for (size_t i = 0; i < face.pixels.size(); ++i) {
            const Rgb c = Apply(kViews[v].m, face.pixels[i]);
            const double a = face.alpha[i];
            sum.r += a * c.r;
            sum.g += a * c.g;
            sum.b += a * c.b;
            weight += a;
        }
        // A fully transparent picture has no weight; the check avoids dividing by zero and leaves
        // the mean as it was, zeros for a new face.
        if (weight > 0) face.mean[static_cast<size_t>(v)] = ToLab({sum.r / weight, sum.g / weight, sum.b / weight});
        auto& out = face.cells[static_cast<size_t>(v)];
        out.clear();
        for (int cy = 0; cy < kCells; ++cy)
            for (int cx = 0; cx < kCells; ++cx) {
                // Unlike the mean above, a cell takes every pixel equally, ground included, since
                // the eye blends a thin stroke with the tile behind it. The sum is averaged in
                // linear light and only then turned into Lab.
                Rgb sum;
                for (int y = cy * cell; y < (cy + 1) * cell; ++y)
                    for (int x = cx * cell; x < (cx + 1) * cell; ++x) {
                        const Rgb c = Apply(kViews[v].m, face.pixels[static_cast<size_t>(y * kFacePixels + x)]);
                        sum.r += c.r;
                        sum.g += c.g;
                        sum.b += c.b;
                    }
                const double n = cell * cell;
                out.push_back(ToLab({sum.r / n, sum.g / n, sum.b / n}));
            }
    }
    return true;
}

// Set by --mean while the arguments are read, before any distance is taken.
bool gMeanOnly = false;
// Both faces must have been drawn with the same kCells. A result of 0 means no visible difference;
// larger means easier to tell apart.
double Distance(const Face& a, const Face& b, int view) {
    if (gMeanOnly) {
        const Lab x = a.mean[static_cast<size_t>(view)], y = b.mean[static_cast<size_t>(view)];
        // The straight-line distance in Lab: differences of 3, 4 and 0 give 5.
        return std::sqrt((x.l - y.l) * (x.l - y.l) + (x.a - y.a) * (x.a - y.a) + (x.b - y.b) * (x.b - y.b));
    }
    const auto& x = a.cells[static_cast<size_t>(view)];
    const auto& y = b.cells[static_cast<size_t>(view)];
    double sum = 0;
    int counted = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        // Only where either face is: the bare tile around both says nothing.
        if (!a.ink[i] && !b.ink[i]) continue;
        // Counts the union of both shapes: faces covering 30 and 25 cells with 15 in common are
        // averaged over 40. A cell covered by one face only still counts, so differing outlines
        // add to the distance.
        ++counted;
        sum += std::sqrt((x[i].l - y[i].l) * (x[i].l - y[i].l) + (x[i].a - y[i].a) * (x[i].a - y[i].a) +
                         (x[i].b - y[i].b) * (x[i].b - y[i].b));
    }
    // With no inked cell in either face there is nothing to average, and the two count as
    // identical.
    return counted ? sum / counted : 0;
}

// The two indices point into main's faces list, so that list must not be reordered or shortened
// once pairs are built.
struct Pair {
    double distance;
    int view;
    size_t a, b;
};

// A contact sheet: one row per view, one column per face.
void WriteSheet(const std::vector<Face>& faces, const std::string& path) {
    const int w = static_cast<int>(faces.size()) * kFacePixels, h = kViewCount * kFacePixels;
    // The pixel format matches the packing below: opaque alpha in the top byte, then red, green
    // and blue.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    auto* px = static_cast<uint32_t*>(s->pixels);
    for (int v = 0; v < kViewCount; ++v)
        for (size_t f = 0; f < faces.size(); ++f)
            for (int y = 0; y < kFacePixels; ++y)
                for (int x = 0; x < kFacePixels; ++x) {
                    const Rgb c = Apply(kViews[v].m, faces[f].pixels[static_cast<size_t>(y * kFacePixels + x)]);
                    auto ch = [](double l) { return static_cast<uint32_t>(std::lround(ToEncoded(l) * 255)); };
                    // View picks the band of rows and face the band of columns: pixel (5, 10) of
                    // face 2 in view 1 lands at column 205, row 110.
                    px[(v * kFacePixels + y) * (s->pitch / 4) + static_cast<int>(f) * kFacePixels + x] = 0xFF000000u |
                                                                                                         ch(c.r) << 16 |
                                                                                                         ch(c.g) << 8 |
                                                                                                         ch(c.b);
                }
    // A failed write is only reported; it does not change the exit code.
    if (SDL_SaveBMP(s, path.c_str()) != 0) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    SDL_FreeSurface(s);
}

// Prints the current kCells, so --cells 20 --help shows 20, while the thresholds shown are the
// defaults.
void Usage() {
    std::printf(
        "usage: tile-colours [--content DIR] [--threshold DE] [--grey-threshold DE] [--closest N] [--cells N]\n"
        "                    [--mean] [--sheet FILE.bmp] [--try EMOJI...]\n"
        "  Draws every tile face (the sets TileFaces and TileFacesWithBlank) at %d px over the tile colour\n"
        "  and compares each pair in five views: normal, greyscale, and the Machado 2009 protanopia,\n"
        "  deuteranopia and tritanopia simulations (severity 1). Distance: the mean CIE76 Delta E of\n"
        "  the two faces averaged to %d x %d cells, over the cells either face covers (--mean: of the\n"
        "  faces' average colours instead). Fails (exit 1) when a pair is closer than the threshold\n"
        "  (default %.0f, greyscale %.0f) in any view. --try prints how close each given emoji comes to\n"
        "  the faces, to choose a replacement. --sheet writes the faces in the five views.\n",
        kFacePixels, kCells, kCells, kDefaultThreshold, kDefaultGreyThreshold);
}
}  // namespace

int main(int argc, char** argv) {
    std::string content = TILECAFE_CONTENT_DIR, sheet;
    double threshold = kDefaultThreshold, greyThreshold = kDefaultGreyThreshold;
    int closest = 8;
    // Filled by --try, which takes every argument after it, so other options have to come first:
    // in --try X --mean, the last word is taken as an emoji.
    std::vector<std::string> tries;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (a == "--content" && (v = next())) {
            content = v;
        } else if (a == "--threshold" && (v = next())) {
            threshold = std::atof(v);
        } else if (a == "--grey-threshold" && (v = next())) {
            greyThreshold = std::atof(v);
        } else if (a == "--cells" && (v = next())) {
            // The clamp keeps the value at 1 or more, so the modulo below never divides by zero.
            // The loop then steps down to the next divisor of 100, at the latest 1: 30 becomes 25,
            // with cells of 4 pixels.
            kCells = std::clamp(std::atoi(v), 1, kFacePixels);
            while (kFacePixels % kCells) --kCells;
        } else if (a == "--closest" && (v = next())) {
            closest = std::max(1, std::atoi(v));
        } else if (a == "--sheet" && (v = next())) {
            sheet = v;
        } else if (a == "--mean") {
            gMeanOnly = true;
        } else if (a == "--try") {
            while (i + 1 < argc) tries.emplace_back(argv[++i]);
        } else {
            Usage();
            return 2;
        }
    }
    Files::SetContentPath(content);
    if (Sprites::Load(content) <= 0) {
        std::printf("no sprite catalogue in %s\n", content.c_str());
        return 1;
    }
    std::vector<Face> faces;
    for (const char* set : {"TileFaces", "TileFacesWithBlank"})
        for (const Sprite* s : Sprites::GetSet(set)) {
            // Only sprites with an emoji can be drawn by Draw, so the others are left out of the
            // comparison.
            if (!s || s->emoji.empty()) continue;
            // The two sets may share faces. Taking a name once keeps a face from being compared
            // with itself, which would give distance 0 and fail.
            const bool seen = std::any_of(faces.begin(), faces.end(), [s](const Face& f) { return f.name == s->name; });
            if (seen) continue;
            faces.emplace_back();
            faces.back().name = s->name;
            faces.back().emoji = s->emoji;
        }
    // Sampled once and used for all faces and candidates, so differences come from the faces and
    // not from the ground.
    const Rgb ground = TileColour();
    int missing = 0;
    for (Face& f : faces)
        if (!Draw(f, ground)) {
            std::printf("  %s (%s): no picture\n", f.name.c_str(), f.emoji.c_str());
            ++missing;
        }
    // Faces that failed to draw have empty cell lists, which Distance could not index. They go
    // before any pair stores an index, but remain counted in missing and so still fail the run.
    faces.erase(std::remove_if(faces.begin(), faces.end(), [](const Face& f) { return f.pixels.empty(); }),
                faces.end());
    if (faces.size() < 2) {
        std::printf("fewer than two tile faces could be drawn\n");
        return 1;
    }
    if (!sheet.empty()) WriteSheet(faces, sheet);

    std::printf(
        "%zu tile faces at %d px; distance = mean CIE76 Delta E over the %d x %d cells either face covers; "
        "too alike below %.1f (greyscale %.1f)\n",
        faces.size(), kFacePixels, kCells, kCells, threshold, greyThreshold);
    std::vector<Pair> pairs;
    // Starting b after a gives each pair once: 40 faces make 780 pairs, or 3900 entries over the
    // five views.
    for (size_t a = 0; a < faces.size(); ++a)
        for (size_t b = a + 1; b < faces.size(); ++b)
            for (int v = 0; v < kViewCount; ++v) pairs.push_back({Distance(faces[a], faces[b], v), v, a, b});
    int failed = 0;
    for (int v = 0; v < kViewCount; ++v) {
        std::vector<Pair> mine;
        for (const Pair& p : pairs)
            if (p.view == v) mine.push_back(p);
        std::sort(mine.begin(), mine.end(), [](const Pair& x, const Pair& y) { return x.distance < y.distance; });
        std::printf("\n%s: closest pairs\n", kViews[v].name);
        for (size_t k = 0; k < mine.size(); ++k) {
            const Pair& p = mine[k];
            // Strictly less, so a pair exactly at the threshold passes.
            const bool close = p.distance < (v == kGreyView ? greyThreshold : threshold);
            // Counts views, not pairs: one pair too alike in three views adds 3.
            failed += close;
            // Prints the closest few for information and beyond them only failures, so with 8
            // asked for and 12 failing all 12 appear.
            if (static_cast<int>(k) >= closest && !close) continue;
            std::printf("  %6.1f  %s %s / %s %s%s\n", p.distance, faces[p.a].emoji.c_str(), faces[p.a].name.c_str(),
                        faces[p.b].emoji.c_str(), faces[p.b].name.c_str(), close ? "  TOO ALIKE" : "");
        }
    }
    // Candidates are only reported: neither a close match nor a missing picture here affects the
    // exit code.
    for (const std::string& e : tries) {
        Face f;
        f.name = "candidate";
        f.emoji = e;
        if (!Draw(f, ground)) {
            std::printf("\n%s: no picture in the emoji font\n", e.c_str());
            continue;
        }
        std::printf("\n%s: nearest face per view:", e.c_str());
        for (int v = 0; v < kViewCount; ++v) {
            // Starts above any distance that can occur, so the first face always replaces it; on a
            // tie the earlier face stays.
            double best = 1e9;
            size_t who = 0;
            for (size_t k = 0; k < faces.size(); ++k) {
                const double d = Distance(f, faces[k], v);
                if (d < best) best = d, who = k;
            }
            std::printf("  %s %.1f (%s)", kViews[v].name, best, faces[who].emoji.c_str());
        }
        std::printf("\n");
    }
    std::printf("\n%d pair-views too alike, %d faces without a picture\n", failed, missing);
    return failed == 0 && missing == 0 ? 0 : 1;
}
