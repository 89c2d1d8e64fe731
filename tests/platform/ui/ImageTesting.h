#pragma once

#include <cairo.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

namespace uitest {

// PNG bytes of a picture `width` × `height` pixels in one opaque colour.
inline std::string pngBytes(int width, int height, const ui::Color& color = ui::Color::black()) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

// The colour of one pixel of the image's own pixels (opaque pictures only).
inline ui::Color pixelAt(const ui::Image& image, int x, int y) {
    cairo_surface_t* surface = image.surface();
    cairo_surface_flush(surface);
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    uint32_t pixel;
    std::memcpy(&pixel, row + 4 * x, sizeof pixel);
    return ui::Color::rgb(static_cast<int>((pixel >> 16) & 0xff),
                          static_cast<int>((pixel >> 8) & 0xff), static_cast<int>(pixel & 0xff));
}

inline int pixelWidth(const ui::Image& image) {
    return cairo_image_surface_get_width(image.surface());
}
inline int pixelHeight(const ui::Image& image) {
    return cairo_image_surface_get_height(image.surface());
}

// Pictures whose headers claim more than their bytes would suggest, put together by hand.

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
