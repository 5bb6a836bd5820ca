/*
 * Parses hex colour strings into float components, falling back to white on bad input.
 */
#include "engine/core/Math.h"

#include <cstring>

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Color Color::Hex(const char* hex) {
    if (!hex || hex[0] != '#') return white();
    size_t n = std::strlen(hex + 1);
    if (n != 6 && n != 8) return white();
    // Alpha stays 1 when six digits are given: "#FF8000" becomes 1, 128/255 (about 0.502), 0, 1.
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = HexDigit(hex[1 + i * 2]), lo = HexDigit(hex[2 + i * 2]);
        if (hi < 0 || lo < 0) return white();
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    return {parts[0], parts[1], parts[2], parts[3]};
}
