// The head image's road to the server: shrinking, JPEG at low quality and Base64 in lines.

#include <gtest/gtest.h>

#include <cairo.h>
#include <openssl/evp.h>
#include <turbojpeg.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/personal/HeadImageCoding.h"
#include "tests/app/personal/PersonalTestSupport.h"

namespace {

// Builds a one-colour image of the given size; channel values run from 0 to 1, as cairo takes
// them.
std::shared_ptr<ui::Image> solidImage(int wide, int high, double r, double g, double b) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, wide, high);
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgb(context, r, g, b);
    cairo_paint(context);
    cairo_destroy(context);
    auto image = ui::Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

// Base64 turns each three bytes into four characters, so 48 bytes fill one 64-character line. 49
// bytes spill one byte into a padded second line of 4, and 100 bytes give 64, 64 and 8, since 4
// bytes remain after 96. No text ends in CR LF, and decoding gives back the bytes.
TEST(HeadImageCoding, Base64LinesAreSixtyFourCharactersJoinedByCrLf) {
    struct Case {
        size_t bytes;
        std::vector<size_t> lineLengths;
    };
    const Case cases[] = {
        {0, {}},
        {1, {4}},
        {48, {64}},          // exactly one full line: no line ending at all
        {49, {64, 4}},       // the 49th byte starts a second line
        {96, {64, 64}},      // two full lines, no trailing CR LF
        {100, {64, 64, 8}},
    };
    for (const auto& c : cases) {
        std::string bytes;
        // Each byte depends on its position, so a dropped or reordered byte fails the round trip.
        for (size_t i = 0; i < c.bytes; ++i) bytes += static_cast<char>((i * 37 + 11) & 0xff);
        const std::string text = HeadImageCoding::base64Lines(bytes);
        std::vector<size_t> lengths;
        size_t start = 0;
        // Splits on CR LF and records each piece's length; an empty text gives no lines.
        while (start < text.size()) {
            const size_t end = text.find("\r\n", start);
            lengths.push_back((end == std::string::npos ? text.size() : end) - start);
            if (end == std::string::npos) break;
            start = end + 2;
        }
        EXPECT_EQ(lengths, c.lineLengths) << c.bytes << " bytes";
        EXPECT_FALSE(text.size() >= 2 && text.substr(text.size() - 2) == "\r\n");
        EXPECT_EQ(personaltest::fromBase64Lines(text), bytes) << c.bytes << " bytes";
    }
}

// Only widths over 200 are redrawn, keeping the aspect ratio: 3000 × 4000 gives 4000 × 200 / 3000
// = 266.67, which becomes 267 rows. Narrower images come back as the same object.
TEST(HeadImageCoding, OnlyImagesWiderThanTheLimitAreRedrawn) {
    struct Case {
        int wide, high;
        int expectWide, expectHigh;
        bool same;
    };
    const Case cases[] = {
        {200, 150, 200, 150, true},
        {120, 400, 120, 400, true},
        {201, 100, 200, 100, false},   // 99.5 reaches into the 100th pixel row
        {3000, 4000, 200, 267, false}, // 266.67 high
    };
    for (const auto& c : cases) {
        auto image = solidImage(c.wide, c.high, 0.2, 0.4, 0.6);
        auto scaled = HeadImageCoding::scaleToWidth(image, 200);
        ASSERT_TRUE(scaled);
        // Pointer equality shows whether the input came back untouched.
        EXPECT_EQ(scaled == image, c.same) << c.wide << "×" << c.high;
        EXPECT_EQ(cairo_image_surface_get_width(scaled->surface()), c.expectWide);
        EXPECT_EQ(cairo_image_surface_get_height(scaled->surface()), c.expectHigh);
    }
}

TEST(HeadImageCoding, JpegAtLowQualityKeepsTheColours) {
    // Left half red, right half blue: what survives quality 0.1 is the colour of each half.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 32);
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgb(context, 1, 0, 0);
    cairo_rectangle(context, 0, 0, 32, 32);
    cairo_fill(context);
    cairo_set_source_rgb(context, 0, 0, 1);
    cairo_rectangle(context, 32, 0, 32, 32);
    cairo_fill(context);
    cairo_destroy(context);
    auto image = ui::Image::fromSurface(surface);
    cairo_surface_destroy(surface);

    // The same picture at quality 0.1 and 1.0: the low one must start with the JPEG start marker
    // FF D8 and be the smaller.
    const std::string low = HeadImageCoding::jpegData(*image, 0.1);
    const std::string high = HeadImageCoding::jpegData(*image, 1.0);
    ASSERT_GT(low.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(low[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(low[1]), 0xD8);
    EXPECT_LT(low.size(), high.size());

    tjhandle decoder = tjInitDecompress();
    int wide = 0, high_ = 0, sampling = 0, colourspace = 0;
    ASSERT_EQ(tjDecompressHeader3(decoder, reinterpret_cast<const unsigned char*>(low.data()),
                                  low.size(), &wide, &high_, &sampling, &colourspace),
              0);
    EXPECT_EQ(wide, 64);
    EXPECT_EQ(high_, 32);
    // The chroma is subsampled 4:2:0, which halves colour resolution in both directions.
    EXPECT_EQ(sampling, TJSAMP_420);
    std::vector<unsigned char> rgb(static_cast<size_t>(wide * high_ * 3));
    ASSERT_EQ(tjDecompress2(decoder, reinterpret_cast<const unsigned char*>(low.data()), low.size(),
                            rgb.data(), wide, 0, high_, TJPF_RGB, 0),
              0);
    tjDestroy(decoder);
    // Samples at x 8 and 56, each 24 pixels from the seam at 32, where each half's colour should
    // still be close to pure.
    auto at = [&](int x, int y, int channel) { return rgb[(y * wide + x) * 3 + channel]; };
    EXPECT_GT(at(8, 16, 0), 200);
    EXPECT_LT(at(8, 16, 2), 60);
    EXPECT_GT(at(56, 16, 2), 200);
    EXPECT_LT(at(56, 16, 0), 60);
}

}  // namespace
