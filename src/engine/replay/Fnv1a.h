#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

// 64-bit FNV-1a: a stable hash of bytes for comparing states, the same on every machine and build.
struct Fnv1a {
    uint64_t value = 1469598103934665603ull;

    void Add(std::string_view bytes) {
        for (char c : bytes) {
            value ^= static_cast<unsigned char>(c);
            value *= 1099511628211ull;
        }
    }
    void AddField(std::string_view bytes) {
        Add(bytes);
        Add(std::string_view("\0", 1));
    }
    template <class T>
    void AddBits(const T& v) {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        Add(std::string_view(bytes, sizeof(T)));
    }
};
