// An image already in memory, shown again: what every cell and banner page pays each time it
// is handed an address it showed before. Budget: under 20 µs per hit.
#include "platform/foundation/Sandbox.h"
#include "platform/ui/ButtonWebImage.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageViewWebImage.h"
#include "tests/platform/ui/ImageTesting.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using uitest::pngBytes;

// A cache holding as many pictures as a long list shows, all in memory.
std::vector<std::string> warmCache(int count) {
    ns::Sandbox::makeTemporaryRootForTesting();
    auto& cache = ui::ImageCache::shared();
    cache.reset();
    const auto picture = pngBytes(160, 120);
    std::vector<std::string> urls;
    for (int i = 0; i < count; ++i) {
        urls.push_back("http://img.example.com/video/2024/05/cover" + std::to_string(i) + ".png");
        cache.storeImageData(urls.back(), picture);
    }
    return urls;
}

void BM_MemoryHitIntoImageView(benchmark::State& state) {
    const auto urls = warmCache(200);
    auto view = std::make_shared<ui::ImageView>();
    auto placeholder = ui::Image::fromPngData(pngBytes(1, 1));
    size_t next = 0;
    for (auto _ : state) {
        ui::ImageViewWebImage::setImageWithURL(view, urls[next], placeholder);
        benchmark::DoNotOptimize(view->image());
        next = (next + 1) % urls.size();
    }
    if (view->image() == placeholder) state.SkipWithError("a hit did not land at once");
    ui::ImageCache::shared().reset();
}
BENCHMARK(BM_MemoryHitIntoImageView);

void BM_MemoryHitIntoButtonState(benchmark::State& state) {
    const auto urls = warmCache(200);
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    size_t next = 0;
    for (auto _ : state) {
        ui::ButtonWebImage::setImageWithURL(button, urls[next], ui::ControlState::Normal);
        benchmark::DoNotOptimize(button->currentImage());
        next = (next + 1) % urls.size();
    }
    ui::ImageCache::shared().reset();
}
BENCHMARK(BM_MemoryHitIntoButtonState);

void BM_MemoryLookUp(benchmark::State& state) {
    const auto urls = warmCache(200);
    auto& cache = ui::ImageCache::shared();
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.imageFromMemoryCache(urls[next]));
        next = (next + 1) % urls.size();
    }
    cache.reset();
}
BENCHMARK(BM_MemoryLookUp);

}  // namespace
