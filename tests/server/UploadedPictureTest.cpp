// What the sample server keeps of an upload: only whole pictures that decode as the type their
// first bytes name, no bigger than a head image needs.

#include "server/sample/UploadedPicture.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <turbojpeg.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tests/server/PngParts.h"
#include "tests/server/ProgressiveJpeg.h"

namespace {

using namespace pngparts;
using sample::UploadedPicture;

std::string pngOf(int width, int height) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), cairo_surface_destroy);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface.get(),
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    return bytes;
}

std::string jpegOf(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 3), 0x80);
    std::unique_ptr<void, decltype(&tjDestroy)> encoder(tjInitCompress(), tjDestroy);
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(tjCompress2(encoder.get(), pixels.data(), width, 0, height, TJPF_RGB, &jpeg, &size,
                          TJSAMP_420, 80, 0),
              0);
    std::string bytes(reinterpret_cast<const char*>(jpeg), size);
    tjFree(jpeg);
    return bytes;
}

// The PNG with its header claiming another size, its checksum made right again: only the
// claim is wrong.
std::string pngClaiming(uint32_t width, uint32_t height) {
    std::string bytes = pngOf(4, 4);
    putBigEndian(bytes, 16, width, 4);
    putBigEndian(bytes, 20, height, 4);
    putBigEndian(bytes, 29, crc32Of(bytes.substr(12, 17)), 4);
    return bytes;
}

// The JPEG with its frame header claiming another size.
std::string jpegClaiming(uint16_t width, uint16_t height) {
    std::string bytes = jpegOf(8, 8);
    const size_t frame = bytes.find("\xff\xc0");
    putBigEndian(bytes, frame + 5, height, 2);
    putBigEndian(bytes, frame + 7, width, 2);
    return bytes;
}

TEST(UploadedPicture, WholePicturesPassWithTheTypeTheyDecodedAs) {
    auto png = UploadedPicture::read(pngOf(40, 30));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->extension, ".png");
    EXPECT_EQ(png->contentType, "image/png");
    EXPECT_EQ(png->width, 40);
    EXPECT_EQ(png->height, 30);

    auto jpeg = UploadedPicture::read(jpegOf(40, 30));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->extension, ".jpg");
    EXPECT_EQ(jpeg->contentType, "image/jpeg");
    EXPECT_EQ(jpeg->width, 40);

    const int side = UploadedPicture::kMaxSide;
    EXPECT_TRUE(UploadedPicture::read(pngOf(side, 1))) << "the largest side allowed";
    EXPECT_TRUE(UploadedPicture::read(jpegOf(1, side)));
    EXPECT_TRUE(UploadedPicture::read(jpegparts::progressiveJpeg(64, 64, 39))) << "a progressive JPEG of 498 scans";
}

TEST(UploadedPicture, AnythingElseIsRefused) {
    const std::string png = pngOf(40, 30);
    const std::string jpeg = jpegOf(40, 30);
    std::string damaged = png;
    for (size_t i = 45; i < 60; ++i) damaged[i] = static_cast<char>(~damaged[i]);
    const int side = UploadedPicture::kMaxSide;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"the PNG signature alone", png.substr(0, 8)},
        {"a PNG without its end", png.substr(0, png.size() - 12)},
        {"a PNG with a page after its end", png + "<html><script>alert(1)</script></html>"},
        {"a PNG with damaged data", damaged},
        {"a PNG wider than allowed", pngOf(side + 1, 1)},
        {"a PNG claiming 30000 x 30000", pngClaiming(30000, 30000)},
        {"a JPEG start alone", jpeg.substr(0, 3)},
        {"a JPEG cut short", jpeg.substr(0, jpeg.size() / 2) + "\xff\xd9"},
        {"a JPEG with a page after its end", jpeg + "<html></html>"},
        {"a JPEG taller than allowed", jpegOf(1, side + 1)},
        {"a JPEG claiming 30000 x 30000", jpegClaiming(30000, 30000)},
        {"a progressive JPEG of 501 scans", jpegparts::progressiveJpeg(64, 64, 40)},
        {"a GIF", "GIF89a\x01\x00\x01\x00"},
        {"text", "<html><body>hello</body></html>"},
        {"nothing", ""},
    };
    for (const auto& [what, bytes] : cases) EXPECT_FALSE(UploadedPicture::read(bytes)) << what;
}

// Pictures whose few bytes would take far more to decode are refused before that: the image
// data is inflated only as far as its header allows, and pixels no further than the budget.
TEST(UploadedPicture, APngIsRefusedWhenItsDataInflatesPastWhatItsHeaderAnnounces) {
    const std::string rows(4 * (1 + 4 * 4), '\0');  // 4 x 4 RGBA, each row's filter byte first
    ASSERT_TRUE(UploadedPicture::read(pngWith(4, 4, 8, 6, compressed(rows))))
        << "data of exactly the announced size";

    const std::string bomb = pngWith(2048, 2048, 8, 6, zerosInflatingTo(1024));
    ASSERT_LT(bomb.size(), 2u * 1024 * 1024) << "an upload the size limit lets through";
    const std::string textBomb = chunk("zTXt", std::string("Comment\0\0", 9) + zerosInflatingTo(64));
    const struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"data of 1 GB", bomb},
        {"a byte more than announced", pngWith(4, 4, 8, 6, compressed(rows + '\0'))},
        {"a byte less than announced", pngWith(4, 4, 8, 6, compressed(rows.substr(1)))},
        {"pixels over the budget: 2048 x 2048 of 16-bit RGBA",
         pngWith(2048, 2048, 16, 6, zerosInflatingTo(33))},
        {"a depth its colour type does not have", pngWith(4, 4, 3, 6, compressed(rows))},
        {"a comment of 64 MB", pngWith(4, 4, 8, 6, compressed(rows), textBomb)},
    };
    for (const auto& [what, bytes] : cases) EXPECT_FALSE(UploadedPicture::read(bytes)) << what;
}

// A compressed text may inflate to a megabyte, and a small upload can hold thousands of them: all
// of them together inflate no further than their budget, and the reading stops there, not
// after the gigabytes the file stands for.
TEST(UploadedPicture, CompressedChunksTogetherInflateNoFurtherThanTheirBudget) {
    const std::string pixel(1 + 4, '\0');  // 1 x 1 RGBA: the filter byte and one pixel
    const std::string megabyte = zerosInflatingTo(1);
    const std::string kinds[] = {
        chunk("zTXt", std::string("Comment\0\0", 9) + megabyte),
        chunk("iTXt", std::string("Comment\0\1\0\0\0", 12) + megabyte),
        chunk("iCCP", std::string("Profile\0\0", 9) + megabyte),
    };
    auto withChunks = [&](size_t count, size_t kindsUsed) {
        std::string chunks;
        for (size_t i = 0; i < count; ++i) chunks += kinds[i % kindsUsed];
        return pngWith(1, 1, 8, 6, compressed(pixel), chunks);
    };
    const size_t budgetInChunks = UploadedPicture::kMaxInflatedExtraBytes / UploadedPicture::kMaxInflatedChunkBytes;
    ASSERT_LT(megabyte.size(), 2048u) << "each chunk is small";

    // The decoder takes one colour profile at most, so the texts alone fill the budget here.
    UploadedPicture::Work within;
    EXPECT_TRUE(UploadedPicture::read(withChunks(budgetInChunks, 2), within)) << "exactly the budget";
    EXPECT_EQ(within.inflatedBytes, UploadedPicture::kMaxInflatedExtraBytes + pixel.size());

    for (const size_t count : {budgetInChunks + 1, size_t{2000}}) {
        SCOPED_TRACE(std::to_string(count) + " chunks");
        const std::string upload = withChunks(count, 3);
        UploadedPicture::Work work;
        EXPECT_FALSE(UploadedPicture::read(upload, work));
        EXPECT_GE(work.inflatedBytes, UploadedPicture::kMaxInflatedExtraBytes);
        EXPECT_LE(work.inflatedBytes, UploadedPicture::kMaxInflatedExtraBytes + UploadedPicture::kMaxInflatedChunkBytes)
            << "the inflating stopped at the budget";
    }
}

// A reading that is no longer wanted (the server's request ran past its deadline) stops where it
// is and refuses the picture.
TEST(UploadedPicture, ACancelledReadingStopsWhereItIsAndRefuses) {
    const std::string png = pngOf(512, 512);
    UploadedPicture::Work whole;
    ASSERT_TRUE(UploadedPicture::read(png, whole));
    const size_t imageData = whole.inflatedBytes;
    ASSERT_GT(imageData, 512u * 512u) << "the image data takes many steps to count";

    const struct Case {
        const char* when;
        std::string bytes;
        // Whether the reading is cancelled, given what it inflated so far.
        std::function<bool(size_t inflated)> cancelledAfter;
        size_t inflatedAtMost;
    } cases[] = {
        {"before it starts", png, [](size_t) { return true; }, 0},
        {"while its image data is counted", png, [](size_t inflated) { return inflated > 0; }, imageData - 1},
        {"once its image data is counted", png, [&](size_t inflated) { return inflated == imageData; }, imageData},
        {"a JPEG, before it is decoded", jpegOf(64, 64), [](size_t) { return true; }, 0},
    };
    for (const auto& [when, bytes, cancelledAfter, inflatedAtMost] : cases) {
        UploadedPicture::Work work;
        work.cancelled = [&work, &cancelledAfter] { return cancelledAfter(work.inflatedBytes); };
        EXPECT_FALSE(UploadedPicture::read(bytes, work)) << when;
        EXPECT_LE(work.inflatedBytes, inflatedAtMost) << when;
    }
}

}  // namespace
