#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A zip archive made in memory, its entries stored as they are: a report bundle is a picture (already
// compressed), replays and text, and any unzip opens it. Names are UTF-8.
class ZipWriter {
public:
    // `modified` is the entries' time (local reading, as zip keeps it).
    explicit ZipWriter(int64_t modifiedUnixSeconds = 0);
    void Add(std::string_view name, std::string_view data);
    // The archive; the writer is empty again afterwards.
    std::string Finish();

    static uint32_t Crc32(std::string_view data);

private:
    struct Entry {
        std::string name;
        uint32_t crc = 0;
        uint32_t size = 0;
        uint32_t offset = 0;
    };
    std::string bytes_;
    std::vector<Entry> entries_;
    uint16_t dosTime_ = 0, dosDate_ = 0;
};
