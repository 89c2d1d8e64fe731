// The head image's way to the upload form: a camera-sized photo shrunk to 200 points, encoded
// as JPEG at quality 0.1 and written as Base64 lines.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include "app/personal/HeadImageCoding.h"

namespace {

// Paints a diagonal red-to-blue gradient over an ARGB32 surface of the given pixel size.
std::shared_ptr<ui::Image> photo(int wide, int high) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, wide, high);
    cairo_t* context = cairo_create(surface);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, wide, high);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.9, 0.2, 0.1);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.1, 0.3, 0.9);
    cairo_set_source(context, gradient);
    cairo_paint(context);
    cairo_pattern_destroy(gradient);
    cairo_destroy(context);
    // The image is made from the surface, then this function's own surface reference is dropped.
    auto image = ui::Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

void BM_ShrinkCameraPhoto(benchmark::State& state) {
    // The 3000 × 4000 photo is built once, outside the timed loop.
    const auto image = photo(3000, 4000);
    for (auto _ : state) benchmark::DoNotOptimize(HeadImageCoding::scaleToWidth(image, 200));
}
BENCHMARK(BM_ShrinkCameraPhoto)->Unit(benchmark::kMillisecond);

void BM_EncodeUpload(benchmark::State& state) {
    // The shrink happens before the loop, so only JPEG encoding and Base64 writing are timed.
    const auto image = HeadImageCoding::scaleToWidth(photo(3000, 4000), 200);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string jpeg = HeadImageCoding::jpegData(*image, 0.1);
        const std::string text = HeadImageCoding::base64Lines(jpeg);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // Reports the size of the last Base64 text, which each iteration makes from the same image.
    state.counters["upfile_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeUpload)->Unit(benchmark::kMicrosecond);

}  // namespace
