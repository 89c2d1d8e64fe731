/*
 * Keeps the latest copied page picture in one Cairo ARGB32 image surface, made again only when the
 * frame's size changes and prefaulted for writing when made. `copyFrom` copies rows across the two
 * strides, `pixel` reads one 32-bit value back, and `clear` releases the surface and zeroes the
 * size.
 */
#include "platform/web/PageFrame.h"

#include <algorithm>
#include <cstring>

#include "platform/web/Prefault.h"

namespace web {

PageFrame::~PageFrame() {
    clear();
}

void PageFrame::clear() {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
    width_ = height_ = 0;
}

void PageFrame::copyFrom(const uint8_t* pixels, int width, int height, int stride) {
    // A missing or empty picture empties the frame rather than leaving the previous one in place.
    if (width <= 0 || height <= 0 || !pixels) {
        clear();
        return;
    }
    if (!surface_ || width != width_ || height != height_) {
        clear();
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        // The rows are written right after this, so the pages are populated for writing.
        prefaultPages(cairo_image_surface_get_data(surface_),
                      static_cast<size_t>(cairo_image_surface_get_stride(surface_)) * height, true);
        width_ = width;
        height_ = height;
    }
    // Cairo must be flushed before its data is touched directly, and marked dirty once the copy is
    // done.
    cairo_surface_flush(surface_);
    uint8_t* target = cairo_image_surface_get_data(surface_);
    const int targetStride = cairo_image_surface_get_stride(surface_);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // With equal strides the whole block goes in one copy: 100 pixels wide with stride 400 and
    // height 50 copies 20000 bytes.
    if (stride == targetStride) {
        std::memcpy(target, pixels, static_cast<size_t>(stride) * height);
    } else {
        for (int row = 0; row < height; ++row) {
            // Each row copies the smaller of width × 4 and the source stride.
            std::memcpy(target + static_cast<size_t>(row) * targetStride,
                        pixels + static_cast<size_t>(row) * stride,
                        std::min(rowBytes, static_cast<size_t>(stride)));
        }
    }
    cairo_surface_mark_dirty(surface_);
}

uint32_t PageFrame::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    cairo_surface_flush(surface_);
    const uint8_t* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    uint32_t value;
    // memcpy reads the 32-bit word without an unaligned access.
    std::memcpy(&value, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
    return value;
}

}  // namespace web
