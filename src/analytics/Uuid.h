#pragma once
#include <string>
#include <string_view>

// Random (version 4) UUIDs for install, session, event and batch ids. They come from a generator
// seeded by the system's entropy, never from the game's seedable Random: a seeded run must draw the
// same game numbers whatever analytics does, and ids from two devices must never collide.
class Uuid {
public:
    // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" in lower-case hex, y one of 8, 9, a, b.
    static std::string NewV4();
    // True for text of exactly that form (any case).
    static bool IsV4(std::string_view text);
};
