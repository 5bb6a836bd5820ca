#pragma once

// A cell or slot address: two whole numbers.
struct Vector2Int {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Vector2Int&) const = default;
};
