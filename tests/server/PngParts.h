#pragma once

// The parts of a PNG, put together by hand so that a test can make one that lies: a header that
// claims another size, data that inflates to far more than it says.

#include <zlib.h>

#include <cstdint>
#include <string>

namespace pngparts {

inline uint32_t crc32Of(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

inline void putBigEndian(std::string& bytes, size_t at, uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * (count - 1 - i)));
}

inline std::string chunk(const std::string& type, const std::string& data) {
    std::string bytes(4, '\0');
    putBigEndian(bytes, 0, static_cast<uint32_t>(data.size()), 4);
    bytes += type + data + std::string(4, '\0');
    putBigEndian(bytes, bytes.size() - 4, crc32Of(type + data), 4);
    return bytes;
}

inline std::string compressed(const std::string& bytes) {
    uLongf size = compressBound(bytes.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              bytes.size(), 9);
    out.resize(size);
    return out;
}

// A zlib stream of `megabytes` MB of zeros in about a kilobyte each: one flushed block of a
// megabyte, repeated (it refers back only to zeros), then an empty last block and the checksum.
inline std::string zerosInflatingTo(size_t megabytes) {
    z_stream stream{};
    deflateInit(&stream, 9);
    std::string zeros(1 << 20, '\0');
    auto flushed = [&] {
        std::string out(64 * 1024, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(zeros.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, Z_SYNC_FLUSH);
        out.resize(out.size() - stream.avail_out);
        return out;
    };
    std::string bytes = flushed();
    const std::string repeated = flushed();
    deflateEnd(&stream);
    for (size_t i = 1; i < megabytes; ++i) bytes += repeated;
    bytes += std::string("\x03\x00", 2);
    std::string checksum(4, '\0');
    putBigEndian(checksum, 0, static_cast<uint32_t>(((megabytes << 20) % 65521) << 16 | 1), 4);
    return bytes + checksum;
}

// A PNG of `width` x `height` with that depth and colour type whose image data is `idat` and
// whose other chunks before it are `extra`.
inline std::string pngWith(uint32_t width, uint32_t height, int depth, int colourType, const std::string& idat,
                    const std::string& extra = {}) {
    std::string header(13, '\0');
    putBigEndian(header, 0, width, 4);
    putBigEndian(header, 4, height, 4);
    header[8] = static_cast<char>(depth);
    header[9] = static_cast<char>(colourType);
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + extra + chunk("IDAT", idat) + chunk("IEND", "");
}

inline std::string base64(const std::string& bytes) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t n = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) text += kAlphabet[(n >> shift) & 63];
    }
    if (i < bytes.size()) {
        uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        text += kAlphabet[(n >> 18) & 63];
        text += kAlphabet[(n >> 12) & 63];
        text += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

}  // namespace pngparts
