#pragma once
#include <optional>
#include <string>
#include <string_view>

// gzip (RFC 1952) through zlib, for the analytics batches. The same input always gives the same
// bytes (no time stamp or file name in the header), so a stored batch can be compared with a rebuilt one.
class Gzip {
public:
    static std::string Compress(std::string_view data);
    // Nothing for input that is not gzip or would inflate past `limit` bytes.
    static std::optional<std::string> Decompress(std::string_view data, size_t limit = 64 * 1024 * 1024);
};
