#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

// Decoded pixels that may be let go and decoded again when next looked at. Pictures made by
// `Image::reloadable` count their decoded bytes here; `trim` lets go of the pixels of those not
// looked at (drawn) since the trim before, least recently looked at first, until the pool holds
// at most its budget. So what many views keep costs the budget, plus what the screen showed
// since the last trim. Thread-safe.
class PixelPool {
  public:
    explicit PixelPool(size_t maxBytes);
    ~PixelPool();
    PixelPool(const PixelPool&) = delete;
    PixelPool& operator=(const PixelPool&) = delete;

    size_t maxBytes() const;
    void setMaxBytes(size_t bytes);  // 0: no limit
    // Decoded bytes of the pool's pictures held now.
    size_t heldBytes() const;
    void trim();

  private:
    friend class Image;
    struct State;
    std::shared_ptr<State> state_;
};

// A picture. Its size is in points: a bundle image drawn for double-density screens
// ("<name>@2x.png") has two pixels to the point, any other image one. Images are immutable and
// shared; variants such as another rendering mode share the pixels.
//
// A bundle image is decoded when it is first drawn, not when it is named: a screen names every
// picture it may show while it builds its views, and the launch's full-screen backgrounds alone
// are two million pixels to inflate before anything needs them. Its size comes from the PNG's
// header at once.
//
// Decoding keeps to a pixel budget: the size a picture's header claims is checked before
// anything is allocated for its pixels, and a picture of more than kMaxPixelsPerSide pixels a
// side is not decoded (nullptr: whoever shows it keeps its placeholder). The largest picture
// the app shows fills the screen at scale 2, about 750 × 1334 pixels, and the largest one it
// takes in is a phone photo (4032 × 3024); a header can claim up to 2^31 a side from a few
// hundred bytes. So a decoded picture takes at most 64 MB.
class Image {
  public:
    enum class RenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

    static constexpr int kMaxPixelsPerSide = 4096;
    static constexpr int64_t kMaxPixels = int64_t{kMaxPixelsPerSide} * kMaxPixelsPerSide;
    // Whether a picture of that many pixels wide and high may be decoded.
    static bool withinPixelBudget(int64_t width, int64_t height);

    // The bundle's image of that name (resources/images/<name>@2x.png, else <name>.png);
    // nullptr for "" or a name the bundle does not have, or a file that is no PNG.
    static std::shared_ptr<Image> named(const std::string& name);
    // PNG bytes, as downloaded; nullptr when they are no PNG or over the pixel budget.
    static std::shared_ptr<Image> fromPngData(std::string_view bytes);
    // JPEG bytes (baseline or progressive, any colour space); nullptr when they are no JPEG or
    // over the pixel budget.
    static std::shared_ptr<Image> fromJpegData(std::string_view bytes);
    // PNG or JPEG bytes, told apart by their signature; nullptr for anything else.
    static std::shared_ptr<Image> fromData(std::string_view bytes);
    // The picture `decoded`, its pixels counted by `pool`: when the pool lets them go, the next
    // look decodes what `bytes` reads again (a picture that cannot be read again any more is
    // transparent, at its size). The image keeps no reference to the pool.
    static std::shared_ptr<Image> reloadable(const Image& decoded,
                                             std::function<std::string()> bytes, PixelPool& pool);
    // Pixels drawn in code, `scale` of them to the point; the image keeps its own reference to
    // `surface`.
    static std::shared_ptr<Image> fromSurface(cairo_surface_t* surface, std::string name = {},
                                              double scale = 1);

    Size size() const;
    // Pixels per point.
    double scale() const { return scale_; }
    // The bundle name it was loaded by, empty otherwise.
    const std::string& name() const { return name_; }
    RenderingMode renderingMode() const { return renderingMode_; }
    std::shared_ptr<Image> imageWithRenderingMode(RenderingMode mode) const;

    // For the renderer: an ARGB32 image surface (a bundle image is decoded by the first call;
    // one whose pixels turn out broken is transparent, at the size its header gave). A
    // reloadable picture's surface lives until its pool's next trim at least.
    cairo_surface_t* surface() const;

    Image(std::shared_ptr<cairo_surface_t> surface, std::string name, RenderingMode mode,
          double scale = 1);

  private:
    friend class PixelPool;
    class Pixels;
    Image(std::shared_ptr<Pixels> pixels, std::string name, RenderingMode mode, double scale);

    std::shared_ptr<Pixels> pixels_;
    std::string name_;
    RenderingMode renderingMode_ = RenderingMode::Automatic;
    double scale_ = 1;
};

}  // namespace ui
