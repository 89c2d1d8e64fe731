// The web view's two costs that a user feels: loading another page of a server the engine has
// already talked to (from the load call to the finished report), and taking one full-screen
// picture of a page (750 × 1334 pixels at the screen's scale) into the view tree.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/WebView.h"
#include "platform/web/PageFrame.h"
#include "tests/support/FixtureServer.h"

namespace {

class FinishCounter : public ui::WebViewDelegate {
  public:
    void webViewDidFinishLoad(const std::shared_ptr<ui::WebView>&) override { ++finished; }
    void didFailLoadWithError(const std::shared_ptr<ui::WebView>&, const std::string&) override {
        ++failed;
    }
    int finished = 0;
    int failed = 0;
};

void BM_SecondLoadOnTheSameOrigin(benchmark::State& state) {
    auto& loop = ns::RunLoop::main();
    loop.useManualClock();
    test::FixtureServer server;
    for (const char* route : {"/a.html", "/b.html"}) {
        server.route(route, test::RouteReply(200,
                                             "<html><body><h3>资讯</h3><p>正文 " +
                                                 std::string(route) + "</p></body></html>",
                                             {{"Content-Type", "text/html; charset=utf-8"}}));
    }
    auto counter = std::make_shared<FinishCounter>();
    auto view = ui::WebView::initWithFrame({0, 64, 375, 603});
    view->setDelegate(counter);
    // The first load starts the engine and its processes.
    view->loadRequest(server.baseUrl() + "/a.html");
    if (!loop.waitUntil([&] { return counter->finished == 1; }, 30)) {
        state.SkipWithError("the first page did not load");
        return;
    }
    int page = 0;
    for (auto _ : state) {
        const int before = counter->finished;
        view->loadRequest(server.baseUrl() + (++page % 2 ? "/b.html" : "/a.html"));
        if (!loop.waitUntil([&] { return counter->finished > before; }, 30)) {
            state.SkipWithError("a page did not load");
            break;
        }
    }
    if (counter->failed) state.SkipWithError("a page failed");
}
BENCHMARK(BM_SecondLoadOnTheSameOrigin)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyFullScreenFrame(benchmark::State& state) {
    constexpr int kWidth = 750;
    constexpr int kHeight = 1334;
    constexpr int kStride = kWidth * 4;
    std::vector<uint8_t> shared(static_cast<size_t>(kStride) * kHeight, 0x7f);
    web::PageFrame frame;
    for (auto _ : state) {
        frame.copyFrom(shared.data(), kWidth, kHeight, kStride);
        benchmark::DoNotOptimize(frame.surface());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(shared.size()));
}
BENCHMARK(BM_CopyFullScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
