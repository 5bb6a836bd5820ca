/*
 * Packs and unpacks gzip data in memory. Compress does it in one call with a buffer sized
 * beforehand, while Decompress grows its result chunk by chunk because the unpacked size is not
 * known. Both hand back an empty result on failure.
 */
#include "analytics/Gzip.h"

#include <zlib.h>

#include <climits>

std::string Gzip::Compress(std::string_view data) {
    z_stream stream{};
    // 15 window bits + 16: a gzip wrapper instead of zlib's own.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound gives the largest size the output can need, so a single deflate call with
    // Z_FINISH can complete; the string is cut to the real length afterwards.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::string();
}

std::optional<std::string> Gzip::Decompress(std::string_view data, size_t limit) {
    // zlib counts its input in an unsigned int, so a larger size would be cut short by the cast
    // below.
    if (data.size() > UINT_MAX) return std::nullopt;
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char chunk[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) break;
        out.append(chunk, sizeof chunk - stream.avail_out);
        // Checked after each chunk, so the text passes the limit by at most 16384 bytes before the
        // loop stops; exactly `limit` bytes are still accepted.
        if (out.size() > limit) result = Z_MEM_ERROR;
        // Space left in the chunk with no input left means inflate is waiting for more. A full
        // chunk may have output pending, so the loop goes round again.
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) result = Z_DATA_ERROR;  // truncated
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}
