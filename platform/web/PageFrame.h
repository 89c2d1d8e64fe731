#pragma once

#include <cairo.h>

#include <cstdint>

namespace web {

// The latest picture of a page, in device pixels, as a Cairo image surface (premultiplied
// ARGB, the layout of the engine's shared-memory buffers). The renderer draws it scaled into
// the web view's bounds.
class PageFrame {
  public:
    PageFrame() = default;
    ~PageFrame();
    PageFrame(const PageFrame&) = delete;
    PageFrame& operator=(const PageFrame&) = delete;

    // Copies one frame. The surface is reused while the size stays the same.
    void copyFrom(const uint8_t* pixels, int width, int height, int stride);
    void clear();

    // Null before the first frame.
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // 0xAARRGGBB at (x, y); 0 outside the frame.
    uint32_t pixel(int x, int y) const;

  private:
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace web
