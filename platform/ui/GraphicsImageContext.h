#pragma once

#include <memory>

#include "platform/ui/Geometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace ui {

class Image;

// A bitmap to draw an image in, open while the object lives: `size` in points at `scale`
// pixels per point (0: the main screen's scale); drawing into `context()` is in points. An
// opaque bitmap starts black and keeps no transparency, any other starts clear.
//
// A size that is empty, or a bitmap over the picture budget (`Image::kMaxPixelsPerSide`), gives
// no context and no image, so a caller's size cannot make it allocate without bound.
class GraphicsImageContext {
  public:
    GraphicsImageContext(Size size, bool opaque, double scale);
    ~GraphicsImageContext();
    GraphicsImageContext(const GraphicsImageContext&) = delete;
    GraphicsImageContext& operator=(const GraphicsImageContext&) = delete;

    // nullptr when there is no bitmap.
    cairo_t* context() const { return cr_; }
    double scale() const { return scale_; }
    // What was drawn so far, of `size` points at the scale; later drawing does not change it.
    // nullptr when there is no bitmap.
    std::shared_ptr<Image> image() const;

  private:
    double scale_ = 1;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

}  // namespace ui
