/*
 * Implements the three steps for sending a head image. scaleToWidth redraws the image through a
 * Cairo context. jpegData hands the surface's raw pixels straight to libjpeg-turbo. base64Lines
 * encodes the bytes with OpenSSL and breaks the text into lines.
 */
#include "app/personal/HeadImageCoding.h"

#include <cairo.h>
#include <openssl/evp.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace HeadImageCoding {

namespace {

constexpr size_t kLineLength = 64;

}  // namespace

std::shared_ptr<ui::Image> scaleToWidth(const std::shared_ptr<ui::Image>& image, double width) {
    // Example: a 300×200 image scaled to width 150 becomes 150×100, while at a width of 300 or
    // more the same pointer comes back.
    if (!image || image->size().width <= width) return image;
    const double height = image->size().height * width / image->size().width;
    const int pixelsWide = static_cast<int>(std::ceil(width));
    // The height is kept to at least one pixel, so a very wide, thin image still gets a surface.
    const int pixelsHigh = std::max(1, static_cast<int>(std::ceil(height)));
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelsWide, pixelsHigh);
    cairo_t* context = cairo_create(surface);
    cairo_surface_t* source = image->surface();
    const double sourceWide = cairo_image_surface_get_width(source);
    const double sourceHigh = cairo_image_surface_get_height(source);
    // The scale maps the source's pixel size, not its point size, onto the target, so the whole
    // bitmap fills the target.
    cairo_scale(context, width / sourceWide, height / sourceHigh);
    cairo_set_source_surface(context, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(context), CAIRO_FILTER_GOOD);
    cairo_paint(context);
    cairo_destroy(context);
    cairo_surface_flush(surface);
    auto scaled = ui::Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return scaled;
}

std::string jpegData(const ui::Image& image, double quality) {
    cairo_surface_t* surface = image.surface();
    if (!surface) return {};
    // Flushing makes any pending drawing reach the memory that is read next.
    cairo_surface_flush(surface);
    const int wide = cairo_image_surface_get_width(surface);
    const int high = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    if (!pixels || wide <= 0 || high <= 0) return {};

    tjhandle encoder = tjInitCompress();
    if (!encoder) return {};
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // Example: a quality of 0.8 gives 80; 0 is raised to 1, and anything above 1 becomes 100.
    const int jpegQuality = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
    // Cairo keeps ARGB32 as native-endian 32-bit words: B, G, R, A in memory on this machine.
    // Premultiplied colour over no backdrop is exactly "transparent becomes black".
    const int failed = tjCompress2(encoder, pixels, wide, stride, high, TJPF_BGRA, &jpeg, &size,
                                   TJSAMP_420, jpegQuality, TJFLAG_ACCURATEDCT);
    std::string bytes;
    if (!failed && jpeg) bytes.assign(reinterpret_cast<const char*>(jpeg), size);
    tjFree(jpeg);
    tjDestroy(encoder);
    return bytes;
}

std::string base64Lines(const std::string& bytes) {
    // The buffer holds four characters for every three bytes, rounded up, plus one for the
    // terminating NUL that EVP_EncodeBlock writes; 5 bytes need 9.
    std::vector<unsigned char> encoded(4 * ((bytes.size() + 2) / 3) + 1);
    const int length =
        EVP_EncodeBlock(encoded.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<int>(bytes.size()));
    const std::string_view text(reinterpret_cast<const char*>(encoded.data()),
                                static_cast<size_t>(std::max(length, 0)));
    std::string lines;
    lines.reserve(text.size() + 2 * (text.size() / kLineLength));
    for (size_t start = 0; start < text.size(); start += kLineLength) {
        // The separator goes before every line but the first, so 130 characters come out as lines
        // of 64, 64 and 2 joined by two CR LF pairs.
        if (start) lines += "\r\n";
        lines += text.substr(start, kLineLength);
    }
    return lines;
}

}  // namespace HeadImageCoding
