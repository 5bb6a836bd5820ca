/*
 * Builds a zip archive in one string. Each Add appends a local header, the name and the raw data,
 * and remembers the entry; Finish then writes the central directory from those records, followed
 * by the end record, and hands the string over. All entries share the time set in the constructor.
 */
#include "engine/platform/ZipWriter.h"

#include <array>
#include <ctime>

namespace {
// Zip fields are little-endian; writing byte by byte gives that order on any machine.
void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}
constexpr uint16_t kUtf8Names = 1 << 11;
}  // namespace

ZipWriter::ZipWriter(int64_t modifiedUnixSeconds) {
    std::time_t t = static_cast<std::time_t>(modifiedUnixSeconds);
    std::tm local{};
    if (modifiedUnixSeconds > 0 && localtime_r(&t, &local) && local.tm_year >= 80) {
        // Seconds are kept in steps of two. 13:45:30 on 15 March 2024 gives 13<<11 | 45<<5 | 15 =
        // 28079, and the date below gives 44<<9 | 3<<5 | 15 = 22639. Years before 1980 can't be
        // expressed, hence the test above.
        dosTime_ = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
        dosDate_ = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    } else {
        dosDate_ = (1 << 5) | 1;  // 1980-01-01
    }
}

// The table holds the CRC of each byte value and is built on the first call; after that each data
// byte costs one lookup.
uint32_t ZipWriter::Crc32(std::string_view data) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xffffffffu;
    for (char ch : data) crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

void ZipWriter::Add(std::string_view name, std::string_view data) {
    // The offset must be taken before the header is appended, since the directory points at the
    // header's first byte.
    Entry e{std::string(name), Crc32(data), static_cast<uint32_t>(data.size()), static_cast<uint32_t>(bytes_.size())};
    Put32(bytes_, 0x04034b50);
    Put16(bytes_, 10);  // version needed: stored entries
    Put16(bytes_, kUtf8Names);
    Put16(bytes_, 0);  // stored
    Put16(bytes_, dosTime_);
    Put16(bytes_, dosDate_);
    Put32(bytes_, e.crc);
    Put32(bytes_, e.size);
    Put32(bytes_, e.size);
    Put16(bytes_, static_cast<uint32_t>(e.name.size()));
    Put16(bytes_, 0);
    bytes_ += e.name;
    bytes_.append(data);
    entries_.push_back(std::move(e));
}

std::string ZipWriter::Finish() {
    // For one entry with a 5-byte name and 10 bytes of data this is 30 + 5 + 10 = 45, and the
    // directory size below comes to 46 + 5 = 51.
    const auto directory = static_cast<uint32_t>(bytes_.size());
    for (const Entry& e : entries_) {
        Put32(bytes_, 0x02014b50);
        // The Unix mark makes readers take the upper half of the attributes below as a file mode.
        Put16(bytes_, (3 << 8) | 20);  // made by: Unix
        Put16(bytes_, 10);
        Put16(bytes_, kUtf8Names);
        Put16(bytes_, 0);
        Put16(bytes_, dosTime_);
        Put16(bytes_, dosDate_);
        Put32(bytes_, e.crc);
        Put32(bytes_, e.size);
        Put32(bytes_, e.size);
        Put16(bytes_, static_cast<uint32_t>(e.name.size()));
        Put16(bytes_, 0);
        Put16(bytes_, 0);
        Put16(bytes_, 0);
        Put16(bytes_, 0);
        Put32(bytes_, 0100644u << 16);  // a plain file, rw-r--r--
        Put32(bytes_, e.offset);
        bytes_ += e.name;
    }
    const auto size = static_cast<uint32_t>(bytes_.size()) - directory;
    Put32(bytes_, 0x06054b50);
    Put16(bytes_, 0);
    Put16(bytes_, 0);
    Put16(bytes_, static_cast<uint32_t>(entries_.size()));
    Put16(bytes_, static_cast<uint32_t>(entries_.size()));
    Put32(bytes_, size);
    Put32(bytes_, directory);
    Put16(bytes_, 0);
    entries_.clear();
    std::string out;
    // Leaves the writer's buffer empty, so offsets of a next archive start from 0 again.
    out.swap(bytes_);
    return out;
}
