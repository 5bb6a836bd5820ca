/*
 * Makes random version 4 UUIDs as lower-case text and checks whether a text has that form, in
 * either case.
 */
#include "analytics/Uuid.h"

#include <cstdint>
#include <random>

namespace {
std::mt19937_64& Generator() {
    // Seeded once, on the first use, and shared by every later call.
    static std::mt19937_64 generator = [] {
        std::random_device entropy;
        std::seed_seq seed{entropy(), entropy(), entropy(), entropy(), entropy(), entropy(), entropy(), entropy()};
        return std::mt19937_64(seed);
    }();
    return generator;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
}  // namespace

std::string Uuid::NewV4() {
    uint64_t high = Generator()();
    uint64_t low = Generator()();
    // This digit lands at text position 14, and the variant digit at 19, where IsV4 looks for
    // them.
    high = (high & ~0xF000ull) | 0x4000ull;      // version 4
    low = (low & ~(3ull << 62)) | (2ull << 62);  // variant 10xx
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 32; ++i) {
        // `i` counts hex digits, not characters, so the dashes land at text positions 8, 13, 18
        // and 23.
        if (i == 8 || i == 12 || i == 16 || i == 20) text += '-';
        const uint64_t word = i < 16 ? high : low;
        text += kHex[(word >> (60 - 4 * (i % 16))) & 0xF];
    }
    return text;
}

bool Uuid::IsV4(std::string_view text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !IsHex(text[i])) return false;
    }
    // Setting this bit turns 'A' and 'B' into lower case and leaves '8' and '9' unchanged.
    const char variant = static_cast<char>(text[19] | 0x20);
    return text[14] == '4' && (variant == '8' || variant == '9' || variant == 'a' || variant == 'b');
}
