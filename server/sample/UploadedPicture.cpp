#include "server/sample/UploadedPicture.h"

#include <cairo.h>
#include <turbojpeg.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace sample {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

uint32_t bigEndian32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

bool withinSize(long long width, long long height) {
    return width > 0 && height > 0 && width <= UploadedPicture::kMaxSide &&
           height <= UploadedPicture::kMaxSide;
}

// One decode at a time: the biggest picture allowed takes 16 MB while it is decoded, and
// uploads from many connections at once must not multiply that.
std::mutex& decodingLock() {
    static std::mutex lock;
    return lock;
}

// The chunks from the header to the end chunk, which must close the file; the decoder checks
// what is inside them.
std::optional<UploadedPicture> readPng(const std::string& bytes) {
    size_t at = kPngSignature.size();
    long long width = 0;
    long long height = 0;
    bool ended = false;
    for (bool first = true; !ended; first = false) {
        if (bytes.size() - at < 12) return std::nullopt;
        const uint64_t length = bigEndian32(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        if (length > bytes.size() - at - 12) return std::nullopt;
        if (first != (type == "IHDR")) return std::nullopt;
        if (first) {
            if (length != 13) return std::nullopt;
            width = bigEndian32(bytes, at + 8);
            height = bigEndian32(bytes, at + 12);
        }
        ended = type == "IEND";
        at += 12 + length;
    }
    if (at != bytes.size() || !withinSize(width, height)) return std::nullopt;

    struct Reader {
        const std::string& bytes;
        size_t offset;
        static cairo_status_t read(void* closure, unsigned char* data, unsigned int length) {
            auto* reader = static_cast<Reader*>(closure);
            if (reader->bytes.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, reader->bytes.data() + reader->offset, length);
            reader->offset += length;
            return CAIRO_STATUS_SUCCESS;
        }
    } reader{bytes, 0};
    std::lock_guard lock(decodingLock());
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_from_png_stream(&Reader::read, &reader), cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_width(surface.get()) != width ||
        cairo_image_surface_get_height(surface.get()) != height) {
        return std::nullopt;
    }
    return UploadedPicture{".png", "image/png", static_cast<int>(width), static_cast<int>(height)};
}

std::optional<UploadedPicture> readJpeg(const std::string& bytes) {
    if (!bytes.ends_with("\xff\xd9")) return std::nullopt;
    std::unique_ptr<void, decltype(&tjDestroy)> decoder(tjInitDecompress(), tjDestroy);
    if (!decoder) return std::nullopt;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(decoder.get(), data, size, &width, &height, &subsampling,
                            &colorspace) != 0 ||
        !withinSize(width, height)) {
        return std::nullopt;
    }
    std::lock_guard lock(decodingLock());
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Any warning (a truncated or damaged stream) refuses it, and so does a progressive file
    // with an absurd number of scans.
    if (tjDecompress2(decoder.get(), data, size, pixels.data(), width, 0, height, TJPF_RGB,
                      TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
        return std::nullopt;
    }
    return UploadedPicture{".jpg", "image/jpeg", width, height};
}

}  // namespace

std::optional<UploadedPicture> UploadedPicture::read(const std::string& bytes) {
    if (bytes.starts_with(kPngSignature)) return readPng(bytes);
    if (bytes.starts_with("\xff\xd8\xff")) return readJpeg(bytes);
    return std::nullopt;
}

}  // namespace sample
