/*
 * Decodes PNG and JPEG bytes into Cairo image surfaces behind shared Image handles, and refuses
 * any picture whose header claims a size outside the pixel budget before pixels are allocated.
 * Each Image points to shared Pixels of one of three kinds: already decoded, a bundle PNG decoded
 * once on the first surface() call, or reloadable pixels counted by a PixelPool. The pool's State
 * records, for each reloadable picture, its byte cost, whether it is held and when it was last
 * looked at. surface() stamps a look, and trim() chooses stale pictures whose release() drops the
 * surface, so the next look decodes again. A picture's reload mutex is always taken before the
 * pool's mutex.
 */
#include "platform/ui/Image.h"

#include <cairo.h>
#include <turbojpeg.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <map>
#include <vector>
#include <mutex>

#include "platform/foundation/RegularFile.h"
#include "platform/foundation/Bundle.h"

namespace ui {

namespace {

// Takes ownership of a surface from Cairo: one in an error state is destroyed and gives nullptr,
// any other is wrapped so that its last shared owner destroys it.
std::shared_ptr<cairo_surface_t> adopt(cairo_surface_t* surface) {
    if (!surface) return nullptr;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
}

// Feeds Cairo's PNG stream reader from memory. Each read copies exactly the requested length and
// advances the position, and a request past the end is a read error, which fails the decode.
struct PngReader {
    std::string_view bytes;
    size_t position = 0;

    static cairo_status_t read(void* closure, unsigned char* data, unsigned int length) {
        auto* reader = static_cast<PngReader*>(closure);
        if (reader->bytes.size() - reader->position < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, reader->bytes.data() + reader->position, length);
        reader->position += length;
        return CAIRO_STATUS_SUCCESS;
    }
};

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";

// Reads four bytes at `at` as an unsigned big-endian number, the byte order of PNG header fields:
// 00 00 01 00 gives 256. The caller checks that the bytes exist.
uint32_t bigEndian32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// Whether the PNG's header chunk, which the format puts first and the decoder reads before it
// allocates anything, claims a size within the budget. The decoder refuses a file whose first
// chunk is another, and so does this.
bool pngWithinBudget(std::string_view bytes) {
    // Width sits at offset 16 and height at 20, after the 8-byte signature and the first chunk's
    // 4-byte length and 4-byte type.
    constexpr size_t kHeaderEnd = 8 + 4 + 4 + 8;  // signature, length, type, width and height
    if (bytes.size() < kHeaderEnd || !bytes.starts_with(kPngSignature)) return false;
    if (bytes.substr(12, 4) != "IHDR") return false;
    // A width or height of 0, or one above 4096, fails the check. Any unsigned 32-bit value fits
    // in the int64 parameters without wrapping.
    return Image::withinPixelBudget(bigEndian32(bytes, 16), bigEndian32(bytes, 20));
}

// The header check runs first, so Cairo's decoder never allocates for a size outside the budget.
// The reader lives on this frame only for the synchronous decode.
std::shared_ptr<cairo_surface_t> decodePng(std::string_view bytes) {
    if (!pngWithinBudget(bytes)) return nullptr;
    PngReader reader{bytes};
    return adopt(cairo_image_surface_create_from_png_stream(&PngReader::read, &reader));
}

// Cairo clears a new image surface, so this gives fully transparent pixels. It stands in for
// pixels that could not be decoded, and gives nullptr if Cairo cannot make the surface.
std::shared_ptr<cairo_surface_t> transparent(int width, int height) {
    return adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

}  // namespace

// Owned by its PixelPool and held only weakly by each reloadable Pixels, so a picture that
// outlives its pool skips the bookkeeping. `held` is the sum of bytes of held entries, `looks`
// stamps each look, and `lastTrim` is the look count at the previous trim.
struct PixelPool::State {
    struct Entry {
        std::weak_ptr<Image::Pixels> pixels;
        uint64_t lastLook = 0;
        size_t bytes = 0;
        bool held = false;
    };
    mutable std::mutex mutex;
    size_t maxBytes = 0;
    size_t held = 0;
    uint64_t looks = 0;
    uint64_t lastTrim = 0;
    // Keyed by the Pixels' address. ~Pixels erases its entry under the pool lock before that
    // address can be reused.
    std::map<const Image::Pixels*, Entry> entries;
};

// The pixels of one picture and of the variants made from it: decoded already, the PNG bytes of
// a bundle image with the size its header claims (decoded at the first look), or a reloadable
// picture's, which its pool may let go and the next look decodes again.
class Image::Pixels {
  public:
    // Members are set in declaration order, so width_ and height_ are read from `decoded` before
    // it is moved into surface_.
    explicit Pixels(std::shared_ptr<cairo_surface_t> decoded)
        : width_(cairo_image_surface_get_width(decoded.get())),
          height_(cairo_image_surface_get_height(decoded.get())),
          surface_(std::move(decoded)) {}
    // An undecoded bundle PNG: the size is what the header claimed, and it stays fixed even if the
    // decode later disagrees.
    Pixels(std::string png, int width, int height)
        : width_(width), height_(height), png_(std::move(png)) {}
    Pixels(std::shared_ptr<cairo_surface_t> decoded, std::function<std::string()> reread,
           std::weak_ptr<PixelPool::State> pool)
        : width_(cairo_image_surface_get_width(decoded.get())),
          height_(cairo_image_surface_get_height(decoded.get())),
          surface_(std::move(decoded)),
          reread_(std::move(reread)),
          pool_(std::move(pool)) {}
    // Removes its entry and subtracts its bytes if they are still held, so heldBytes counts only
    // live pictures.
    ~Pixels() {
        if (auto pool = pool_.lock()) {
            std::lock_guard lock(pool->mutex);
            auto entry = pool->entries.find(this);
            if (entry == pool->entries.end()) return;
            if (entry->second.held) pool->held -= entry->second.bytes;
            pool->entries.erase(entry);
        }
    }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Four bytes a pixel, computed in size_t: 100 × 50 pixels give 20000 bytes, and 4096 × 4096 ×
    // 4 does not overflow.
    size_t bytes() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4; }

    // Reloadable pixels go through reloadedSurface on every call, which counts the look. The other
    // kinds decode at most once under call_once, even when two threads draw first at the same
    // time.
    cairo_surface_t* surface() {
        if (reread_) return reloadedSurface();
        std::call_once(decoded_, [this] {
            if (surface_) return;
            surface_ = decodePng(png_);
            // A failed decode, or one whose size differs from the header read in named(), gives
            // transparent pixels of the header's size, so size() keeps what it reported.
            if (!surface_ || cairo_image_surface_get_width(surface_.get()) != width_ ||
                cairo_image_surface_get_height(surface_.get()) != height_) {
                surface_ = transparent(width_, height_);
            }
            // The bytes are dropped once decoded, because this kind never decodes again.
            png_ = std::string();
        });
        return surface_.get();
    }

    // The pool lets go of the pixels; the next look decodes them again.
    void release() {
        // Taking the reload lock first makes a reload in progress finish before the surface goes.
        // The held flag is cleared only if set, so a second release subtracts nothing.
        std::lock_guard lock(reloadMutex_);
        surface_.reset();
        if (auto pool = pool_.lock()) {
            std::lock_guard poolLock(pool->mutex);
            auto entry = pool->entries.find(this);
            if (entry != pool->entries.end() && entry->second.held) {
                entry->second.held = false;
                pool->held -= entry->second.bytes;
            }
        }
    }

  private:
    // Under the reload lock, decodes again if the surface was released, then stamps a look and
    // marks the picture held, adding its bytes only once for each hold.
    cairo_surface_t* reloadedSurface() {
        std::lock_guard lock(reloadMutex_);
        if (!surface_) {
            // Going through fromData keeps the same signature check and pixel budget. A result of
            // another size, or no result, gives transparent pixels of the first decode's size.
            auto image = Image::fromData(reread_());
            if (image && image->pixels_->width_ == width_ && image->pixels_->height_ == height_) {
                surface_ = image->pixels_->surface_;
            } else {
                surface_ = transparent(width_, height_);
            }
        }
        if (auto pool = pool_.lock()) {
            std::lock_guard poolLock(pool->mutex);
            auto entry = pool->entries.find(this);
            if (entry != pool->entries.end()) {
                // Pre-incremented, so each look gets a distinct, increasing stamp for trim to
                // compare with lastTrim.
                entry->second.lastLook = ++pool->looks;
                if (!entry->second.held) {
                    entry->second.held = true;
                    pool->held += entry->second.bytes;
                }
            }
        }
        return surface_.get();
    }

    friend class Image;

    const int width_;
    const int height_;
    std::string png_;
    std::once_flag decoded_;
    std::shared_ptr<cairo_surface_t> surface_;
    std::function<std::string()> reread_;
    std::weak_ptr<PixelPool::State> pool_;
    // Serialises reloadedSurface and release on this picture.
    std::mutex reloadMutex_;
};

PixelPool::PixelPool(size_t maxBytes) : state_(std::make_shared<State>()) {
    state_->maxBytes = maxBytes;
}

PixelPool::~PixelPool() = default;

size_t PixelPool::maxBytes() const {
    std::lock_guard lock(state_->mutex);
    return state_->maxBytes;
}

// Takes effect at the next trim; nothing is released here.
void PixelPool::setMaxBytes(size_t bytes) {
    std::lock_guard lock(state_->mutex);
    state_->maxBytes = bytes;
}

size_t PixelPool::heldBytes() const {
    std::lock_guard lock(state_->mutex);
    return state_->held;
}

// Every call moves lastTrim to the current look count, even under budget. Only held pictures last
// looked at no later than the previous trim are candidates, oldest first. For a budget of 100 and
// 180 held, with A (look 3, 50 bytes) and B (look 5, 40 bytes): releasing A leaves 130, releasing
// B leaves 90, and the loop stops.
void PixelPool::trim() {
    std::vector<std::shared_ptr<Image::Pixels>> released;
    {
        std::lock_guard lock(state_->mutex);
        const uint64_t since = state_->lastTrim;
        state_->lastTrim = state_->looks;
        // A budget of 0 means no limit.
        if (state_->maxBytes == 0 || state_->held <= state_->maxBytes) return;
        std::vector<std::pair<uint64_t, const Image::Pixels*>> candidates;
        for (const auto& [pixels, entry] : state_->entries) {
            if (entry.held && entry.lastLook <= since) candidates.emplace_back(entry.lastLook, pixels);
        }
        std::sort(candidates.begin(), candidates.end());
        size_t held = state_->held;
        for (const auto& [look, key] : candidates) {
            if (held <= state_->maxBytes) break;
            auto& entry = state_->entries.at(key);
            // A picture whose last owner is already letting go cannot be locked and is skipped;
            // its destructor takes its bytes out.
            if (auto pixels = entry.pixels.lock()) {
                // The shared_ptr keeps each chosen picture alive until release() runs after the
                // lock is dropped.
                released.push_back(std::move(pixels));
                held -= entry.bytes;
            }
        }
    }
    // Outside the pool's lock: a picture takes its own lock before the pool's.
    for (const auto& pixels : released)
        pixels->release();
}

// The 64-bit parameters take an unsigned 32-bit header field, or a negative int, without wrapping.
bool Image::withinPixelBudget(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPixelsPerSide && height <= kMaxPixelsPerSide;
}

Image::Image(std::shared_ptr<cairo_surface_t> surface, std::string name, RenderingMode mode,
             double scale)
    : Image(std::make_shared<Pixels>(std::move(surface)), std::move(name), mode, scale) {}

Image::Image(std::shared_ptr<Pixels> pixels, std::string name, RenderingMode mode, double scale)
    : pixels_(std::move(pixels)), name_(std::move(name)), renderingMode_(mode), scale_(scale) {}

cairo_surface_t* Image::surface() const {
    return pixels_->surface();
}

std::shared_ptr<Image> Image::named(const std::string& name) {
    if (name.empty()) return nullptr;
    // The @2x file wins and gives scale 2, so a 200 × 100 pixel file is 100 × 50 points. The plain
    // name falls back to scale 1.
    double scale = 2;
    auto path = ns::Bundle::main().imagePath(name + "@2x");
    if (!path) {
        scale = 1;
        path = ns::Bundle::main().imagePath(name);
    }
    if (!path) return nullptr;
    // A file that cannot be read counts as empty, which then fails the header check.
    std::string bytes = ns::readRegularFile(*path).value_or("");
    if (!pngWithinBudget(bytes)) return nullptr;
    // The budget check above keeps both values within 4096, so they fit in int.
    const int width = static_cast<int>(bigEndian32(bytes, 16));
    const int height = static_cast<int>(bigEndian32(bytes, 20));
    // Only the header has been read; the bytes are kept for the first surface() call.
    auto pixels = std::make_shared<Pixels>(std::move(bytes), width, height);
    return std::shared_ptr<Image>(
        new Image(std::move(pixels), name, RenderingMode::Automatic, scale));
}

std::shared_ptr<Image> Image::fromPngData(std::string_view bytes) {
    auto surface = decodePng(bytes);
    if (!surface) return nullptr;
    return std::make_shared<Image>(std::move(surface), std::string(), RenderingMode::Automatic);
}

std::shared_ptr<Image> Image::fromJpegData(std::string_view bytes) {
    if (bytes.empty()) return nullptr;
    // tjDestroy frees the handle on every return path.
    std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
    if (!decoder) return nullptr;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    // Reads only the header, so the size is checked against the budget before the surface is
    // allocated.
    if (tjDecompressHeader3(decoder.get(), data, static_cast<unsigned long>(bytes.size()), &width,
                            &height, &subsampling, &colorspace) != 0 ||
        !withinPixelBudget(width, height)) {
        return nullptr;
    }
    // RGB24 has the same 32-bit pixel layout as ARGB32 with the top byte unused, so TurboJPEG can
    // write straight into Cairo's buffer at its stride.
    auto surface = adopt(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (!surface) return nullptr;
    // Cairo requires a flush before its data is written directly, and mark_dirty after.
    cairo_surface_flush(surface.get());
    // Cairo keeps a pixel as a native-endian 32-bit word, blue in the lowest byte.
    const int format = std::endian::native == std::endian::little ? TJPF_BGRX : TJPF_XRGB;
    if (tjDecompress2(decoder.get(), data, static_cast<unsigned long>(bytes.size()),
                      cairo_image_surface_get_data(surface.get()), width,
                      cairo_image_surface_get_stride(surface.get()), height, format,
                      // A progressive file of thousands of tiny scans costs time, not pixels.
                      TJFLAG_LIMITSCANS) != 0) {
        return nullptr;
    }
    cairo_surface_mark_dirty(surface.get());
    return std::make_shared<Image>(std::move(surface), std::string(), RenderingMode::Automatic);
}

std::shared_ptr<Image> Image::fromData(std::string_view bytes) {
    // Only the leading bytes choose the decoder; empty input and any other start give nullptr.
    if (bytes.starts_with("\x89PNG")) return fromPngData(bytes);
    if (bytes.starts_with("\xFF\xD8\xFF")) return fromJpegData(bytes);
    return nullptr;
}

std::shared_ptr<Image> Image::reloadable(const Image& decoded, std::function<std::string()> bytes,
                                         PixelPool& pool) {
    auto surface = decoded.pixels_->surface_;
    // The surface is shared with the new Pixels, not copied. A picture with no surface yet, such
    // as an undecoded bundle image, or with no reread function is returned as a plain copy outside
    // the pool.
    if (!surface || !bytes) return std::make_shared<Image>(decoded);
    // The pool is held only weakly through its State, so the image does not keep the pool alive.
    auto pixels = std::make_shared<Pixels>(std::move(surface), std::move(bytes), pool.state_);
    {
        std::lock_guard lock(pool.state_->mutex);
        // Just decoded: counted as looked at now.
        pool.state_->entries[pixels.get()] =
            PixelPool::State::Entry{pixels, ++pool.state_->looks, pixels->bytes(), true};
        pool.state_->held += pixels->bytes();
    }
    return std::shared_ptr<Image>(
        new Image(std::move(pixels), decoded.name_, decoded.renderingMode_, decoded.scale_));
}

std::shared_ptr<Image> Image::fromSurface(cairo_surface_t* surface, std::string name,
                                          double scale) {
    if (!surface) return nullptr;
    // Takes a new reference, so the caller still owns and destroys its own. A surface in an error
    // state gives nullptr.
    auto shared = adopt(cairo_surface_reference(surface));
    if (!shared) return nullptr;
    return std::make_shared<Image>(std::move(shared), std::move(name), RenderingMode::Automatic,
                                   scale);
}

// Pixels divided by scale: 1334 pixels at scale 2 are 667 points.
Size Image::size() const {
    return {pixels_->width() / scale_, pixels_->height() / scale_};
}

// Shares pixels_, so the variant neither copies nor decodes them.
std::shared_ptr<Image> Image::imageWithRenderingMode(RenderingMode mode) const {
    return std::shared_ptr<Image>(new Image(pixels_, name_, mode, scale_));
}

}  // namespace ui
