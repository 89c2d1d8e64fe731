#pragma once

// Pictures whose headers claim more than their bytes would suggest, put together by hand, and
// a look at how much memory the process took for them.

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/ui/ImageTesting.h"

namespace uitest {

inline void appendBigEndian32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

inline std::string pngChunk(const std::string& type, const std::string& data) {
    std::string chunk;
    appendBigEndian32(chunk, static_cast<uint32_t>(data.size()));
    chunk += type + data;
    const std::string crcd = type + data;
    appendBigEndian32(chunk, static_cast<uint32_t>(crc32(
                                 0, reinterpret_cast<const Bytef*>(crcd.data()), crcd.size())));
    return chunk;
}

// A whole PNG of `width` × `height` transparent pixels: every row is there, compressed.
inline std::string transparentPng(uint32_t width, uint32_t height) {
    std::string header;
    appendBigEndian32(header, width);
    appendBigEndian32(header, height);
    header += std::string{8, 6, 0, 0, 0};  // 8 bits, RGBA, no interlacing
    z_stream zip{};
    deflateInit(&zip, Z_BEST_SPEED);
    std::vector<Bytef> row(1 + size_t{width} * 4, 0);  // filter byte "none", then the pixels
    std::string compressed;
    std::vector<Bytef> out(64 * 1024);
    for (uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        zip.next_in = row.data();
        zip.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            zip.next_out = out.data();
            zip.avail_out = static_cast<uInt>(out.size());
            deflate(&zip, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<const char*>(out.data()),
                              out.size() - zip.avail_out);
        } while (zip.avail_out == 0);
    }
    deflateEnd(&zip);
    return "\x89PNG\r\n\x1A\n" + pngChunk("IHDR", header) + pngChunk("IDAT", compressed) +
           pngChunk("IEND", "");
}

// A small PNG whose header claims `width` × `height`: its rows run out after the first.
inline std::string pngClaiming(uint32_t width, uint32_t height) {
    const std::string png = pngBytes(1, 1);
    // Signature; header chunk: length, type, width, height, five bytes more, checksum.
    std::string header;
    appendBigEndian32(header, width);
    appendBigEndian32(header, height);
    header += png.substr(24, 5);
    return png.substr(0, 8) + pngChunk("IHDR", header) + png.substr(33);
}

// The fixture JPEG of 6 × 4 pixels with a header that claims `width` × `height`, padded with a
// comment to 311 bytes, the size of one that once took the app to 2.2 GB.
inline std::string jpegClaiming(uint16_t width, uint16_t height) {
    std::ifstream in(std::string(VANTORO_UI_FIXTURES) + "/red.jpg", std::ios::binary);
    std::string jpeg((std::istreambuf_iterator<char>(in)), {});
    const size_t frame = jpeg.find("\xFF\xC0");  // start of frame: length, precision, height, width
    if (frame == std::string::npos) return {};
    jpeg[frame + 5] = static_cast<char>(height >> 8);
    jpeg[frame + 6] = static_cast<char>(height & 0xFF);
    jpeg[frame + 7] = static_cast<char>(width >> 8);
    jpeg[frame + 8] = static_cast<char>(width & 0xFF);
    const size_t padding = 311 - jpeg.size() - 4;
    const std::string comment = std::string("\xFF\xFE") + static_cast<char>(0) +
                                static_cast<char>(padding + 2) + std::string(padding, ' ');
    return jpeg.insert(2, comment);
}

// This process's resident memory at its peak since `resetPeakResident` (which makes it the
// present one), in megabytes.
inline void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
inline double peakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

}  // namespace uitest
