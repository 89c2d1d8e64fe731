/*
 * Checks how images load from a temporary bundle and from raw bytes: lookup by name, the choice of
 * a double-density file and sizes in points, refusal of missing or broken data, decoding on first
 * draw, shared pixel surfaces between rendering-mode variants, JPEG decoding, the per-side pixel
 * limit read from headers, and image view sizing. The fixture points the main bundle at a
 * per-process temporary folder in SetUp and restores the old root in TearDown. Each test therefore
 * writes its own files under images and starts from an empty folder.
 */
#include "platform/ui/Image.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/foundation/Bundle.h"
#include "platform/ui/ImageView.h"
#include "tests/platform/ui/ImageTesting.h"
#include "tests/platform/ui/OversizedPictures.h"
#include "tests/support/TestEnvironment.h"

namespace ui {
namespace {

using uitest::pngBytes;

// A bundle of its own: resources/images/<name>.png in a fresh folder.
class ImageTest : public test::EnvironmentTest {
  protected:
    // The old root is kept for TearDown, and the process id in the folder name keeps parallel test
    // processes apart.
    void SetUp() override {
        savedRoot_ = ns::Bundle::main().resourceRoot();
        root_ = std::filesystem::temp_directory_path() /
                ("uiviews-images-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "images");
        ns::Bundle::main().setResourceRoot(root_);
    }
    void TearDown() override {
        ns::Bundle::main().setResourceRoot(savedRoot_);
        std::filesystem::remove_all(root_);
    }
    void writeFile(const std::string& name, const std::string& bytes) {
        FILE* file = std::fopen((root_ / "images" / name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

  private:
    std::filesystem::path savedRoot_;
    std::filesystem::path root_;
};

TEST_F(ImageTest, BundleImageLoadsByNameWithOnePointPerPixel) {
    writeFile("icon_hide.png", pngBytes(29, 15));

    auto image = Image::named("icon_hide");

    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (Size{29, 15}));
    EXPECT_EQ(image->name(), "icon_hide");
}

// The double-density file is 58 by 30 pixels, which at scale 2 is 29 by 15 points, and it is
// chosen over the plain file that is also present.
TEST_F(ImageTest, DoubleDensityFileWinsAndMeasuresInPoints) {
    writeFile("logo.png", pngBytes(20, 10));
    writeFile("logo@2x.png", pngBytes(58, 30));

    auto image = Image::named("logo");

    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (Size{29, 15}));
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->name(), "logo");
    EXPECT_EQ(image->imageWithRenderingMode(Image::RenderingMode::AlwaysOriginal)->size(),
              (Size{29, 15}));
}

TEST_F(ImageTest, NoImageForAnEmptyMissingOrBrokenName) {
    // These bytes have no readable header, so naming the file gives no image, unlike the truncated
    // file below.
    writeFile("broken.png", "not a png at all");
    EXPECT_EQ(Image::named(""), nullptr);
    EXPECT_EQ(Image::named("missing"), nullptr);
    EXPECT_EQ(Image::named("broken"), nullptr);
    EXPECT_EQ(Image::fromPngData("<html>"), nullptr);
}

// Bundle pictures are decoded when first drawn: what naming one tells comes from its header,
// and pixels that turn out broken draw as nothing rather than as garbage or a crash.
TEST_F(ImageTest, BundlePixelsAreDecodedAtTheFirstLookAndSharedByItsVariants) {
    const std::string png = pngBytes(6, 4);
    writeFile("whole.png", png);
    // Half the bytes keep a valid header giving 6 by 4 but leave the pixel data incomplete.
    writeFile("cut.png", png.substr(0, png.size() / 2));

    auto whole = Image::named("whole");
    ASSERT_NE(whole, nullptr);
    auto variant = whole->imageWithRenderingMode(Image::RenderingMode::AlwaysTemplate);
    // Equal surface pointers show the variant shares the original's pixel memory rather than a
    // copy.
    EXPECT_EQ(variant->surface(), whole->surface());
    const auto decoded = Image::fromPngData(png);
    ASSERT_NE(decoded, nullptr);
    const auto* expected = cairo_image_surface_get_data(decoded->surface());
    const auto* shown = cairo_image_surface_get_data(whole->surface());
    ASSERT_NE(shown, nullptr);
    // Four rows of stride bytes cover the whole 6 by 4 picture.
    EXPECT_EQ(std::memcmp(shown, expected, cairo_image_surface_get_stride(decoded->surface()) * 4),
              0);

    auto cut = Image::named("cut");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->size(), (Size{6, 4}));
    cairo_surface_t* blank = cut->surface();
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(blank), 6);
    EXPECT_EQ(cairo_image_surface_get_height(blank), 4);
    const auto* pixels = cairo_image_surface_get_data(blank);
    const int bytes = cairo_image_surface_get_stride(blank) * 4;
    // The truncated picture draws as an all-zero surface of the header's size.
    EXPECT_TRUE(std::all_of(pixels, pixels + bytes, [](unsigned char b) { return b == 0; }));
}

TEST_F(ImageTest, DownloadedBytesDecodeAndRenderingModeSharesThePixels) {
    auto image = Image::fromPngData(pngBytes(3, 4));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (Size{3, 4}));

    auto original = image->imageWithRenderingMode(Image::RenderingMode::AlwaysOriginal);
    EXPECT_EQ(original->renderingMode(), Image::RenderingMode::AlwaysOriginal);
    EXPECT_EQ(image->renderingMode(), Image::RenderingMode::Automatic);
    EXPECT_EQ(original->surface(), image->surface());
}

TEST_F(ImageTest, JpegBytesDecodeToTheirPixels) {
    std::ifstream in(std::string(VANTORO_UI_FIXTURES) + "/red.jpg", std::ios::binary);
    const std::string jpeg((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(jpeg.empty());

    // The JPEG entry point and the general one must both decode the file, and the general one must
    // also take PNG and refuse other data.
    for (const auto& image : {Image::fromJpegData(jpeg), Image::fromData(jpeg)}) {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->size(), (Size{6, 4}));
        cairo_surface_flush(image->surface());
        const auto* pixel =
            reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image->surface()));
        // Red 200, green 30, blue 40, give or take the compression.
        EXPECT_NEAR((*pixel >> 16) & 0xff, 200, 3);
        EXPECT_NEAR((*pixel >> 8) & 0xff, 30, 3);
        EXPECT_NEAR(*pixel & 0xff, 40, 3);
    }
    // Twenty bytes are too few to decode, so the result is null.
    EXPECT_EQ(Image::fromJpegData(jpeg.substr(0, 20)), nullptr);
    EXPECT_EQ(Image::fromJpegData("<html>"), nullptr);
    EXPECT_EQ(Image::fromData("GIF89a"), nullptr);
    EXPECT_NE(Image::fromData(pngBytes(3, 4)), nullptr);
}

TEST_F(ImageTest, PicturesOverThePixelBudgetAreRefusedFromTheirHeader) {
    // kMaxPixelsPerSide is the largest width or height accepted: exactly the limit decodes and one
    // pixel more is refused. The claiming inputs are small files whose headers state a huge size,
    // so they must be refused from the header alone.
    const int side = Image::kMaxPixelsPerSide;
    const struct {
        const char* name;
        std::string bytes;
        bool decoded;
    } cases[] = {
        {"a whole PNG as wide as the budget", uitest::transparentPng(side, 2), true},
        {"a whole PNG as high as the budget", uitest::transparentPng(2, side), true},
        {"a whole PNG a pixel wider", uitest::transparentPng(side + 1, 2), false},
        {"a whole PNG a pixel higher", uitest::transparentPng(2, side + 1), false},
        {"a PNG claiming 30000 x 30000", uitest::pngClaiming(30000, 30000), false},
        {"a 311-byte JPEG claiming 30000 x 30000", uitest::jpegClaiming(30000, 30000), false},
        {"a JPEG claiming 4097 x 4", uitest::jpegClaiming(side + 1, 4), false},
    };
    for (const auto& c : cases) {
        const auto image = Image::fromData(c.bytes);
        EXPECT_EQ(image != nullptr, c.decoded) << c.name;
    }
    EXPECT_EQ(uitest::jpegClaiming(30000, 30000).size(), 311u);
    // The same small JPEG with a modest claimed size decodes, so the refusal above comes only from
    // the stated size.
    EXPECT_NE(Image::fromData(uitest::jpegClaiming(6, 4)), nullptr) << "only the size was changed";
}

TEST_F(ImageTest, ImageViewFitsItsImageAndLetsTouchesThrough) {
    auto view = std::make_shared<ImageView>();
    // Image views start with interaction off, which is why they let taps pass through to views
    // below.
    EXPECT_FALSE(view->isUserInteractionEnabled());
    EXPECT_EQ(view->sizeThatFits({}), (Size{0, 0}));
    // With no image, the fitting size is zero and the intrinsic size is -1 on both axes.
    EXPECT_EQ(view->intrinsicContentSize(), (Size{-1, -1}));

    view->setImage(Image::fromPngData(pngBytes(16, 24)));
    view->sizeToFit();
    // After an image is set, sizeToFit gives the view the image's size in points.
    EXPECT_EQ(view->frame().size(), (Size{16, 24}));
}

}  // namespace
}  // namespace ui
