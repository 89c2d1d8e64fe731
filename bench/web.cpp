// The web view's costs that a user feels, each beside the bare engine's in the same run and on
// the same loopback server (the bare views' benchmarks have "Bare" in their names): from the
// load call to the first picture of a styled page with a picture (the app shows a page first
// when it is styled and its pictures in view are in; the bare view's match is its first picture
// after the page finished loading), and loading another page of a server the engine has
// already talked to (from the load call to the finished report). And taking one full-screen
// picture of a page (750 × 1334 pixels) into the view tree.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bare/BareWebView.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"
#include "platform/web/PageFrame.h"
#include "tests/support/FixtureServer.h"

namespace {

constexpr int kWidth = 375;
constexpr int kHeight = 603;
constexpr double kTimeout = 30;

std::string fileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// One server for the whole run: an article as the app shows them (a shared style sheet, a
// picture) under two addresses, and two plain pages.
test::FixtureServer& server() {
    static test::FixtureServer* shared = [] {
        auto* server = new test::FixtureServer;
        const std::vector<std::pair<std::string, std::string>> html = {
            {"Content-Type", "text/html; charset=utf-8"}};
        for (const char* route : {"/article-a.html", "/article-b.html"}) {
            server->route(route,
                          test::RouteReply(200,
                                           "<!DOCTYPE html><html><head><meta charset='utf-8'>"
                                           "<link rel='stylesheet' href='/page.css'></head><body>"
                                           "<h1>央行下调存款准备金率</h1><img class='cover' src='/cover.png'>"
                                           "<p>正文 " + std::string(route) + "</p></body></html>",
                                           html));
        }
        server->route("/page.css",
                      test::RouteReply(200,
                                       "body { font-family: sans-serif; margin: 0; padding: 16px; }"
                                       " h1 { font-size: 21px; } .cover { width: 100%; }",
                                       {{"Content-Type", "text/css"}}));
        server->route("/cover.png", test::RouteReply(200, fileContents(VANTORO_BENCH_PICTURE),
                                                     {{"Content-Type", "image/png"}}));
        for (const char* route : {"/a.html", "/b.html"}) {
            server->route(route, test::RouteReply(200,
                                                  "<html><body><h3>资讯</h3><p>正文 " +
                                                      std::string(route) + "</p></body></html>",
                                                  html));
        }
        return server;
    }();
    return *shared;
}

class FinishCounter : public ui::WebViewDelegate {
  public:
    void webViewDidFinishLoad(const std::shared_ptr<ui::WebView>&) override { ++finished; }
    void didFailLoadWithError(const std::shared_ptr<ui::WebView>&, const std::string&) override {
        ++failed;
    }
    int finished = 0;
    int failed = 0;
};

// Whether the view shows a picture of the page at its own size.
bool showsPage(const ui::WebView& view) {
    const web::PageFrame* frame = view.pageFrame();
    const double scale = ui::Screen::main().scale();
    return frame && std::abs(frame->width() - kWidth * scale) <= 1 &&
           std::abs(frame->height() - kHeight * scale) <= 1;
}

std::shared_ptr<ui::WebView> appView() {
    return ui::WebView::initWithFrame({0, 64, kWidth, kHeight});
}

std::unique_ptr<BareWebView> bareView(const BareWebView* related = nullptr) {
    return std::make_unique<BareWebView>(kWidth, kHeight, ui::Screen::main().scale(), related);
}

// The app's engine starts first: it sets up the view backend the bare views draw through.
void startEngines(benchmark::State& state) {
    auto& loop = ns::RunLoop::main();
    loop.useManualClock();
    static bool started = [&] {
        auto counter = std::make_shared<FinishCounter>();
        auto view = appView();
        view->setDelegate(counter);
        view->loadRequest(server().baseUrl() + "/a.html");
        return loop.waitUntil([&] { return counter->finished == 1; }, kTimeout);
    }();
    if (!started) state.SkipWithError("the engine did not start");
}

// A new view each time, as the app makes one for each page it opens, made while the one before
// is still open (so it joins that view's web process, as the app's next page does), then the
// one before closed. The making of the view counts: it is part of opening a page.
void BM_FirstPaint(benchmark::State& state) {
    startEngines(state);
    auto& loop = ns::RunLoop::main();
    std::shared_ptr<ui::WebView> before = appView();
    before->loadRequest(server().baseUrl() + "/a.html");
    if (!loop.waitUntil([&] { return before->hasSettledLoad(); }, kTimeout)) {
        state.SkipWithError("the app's engine did not load");
        return;
    }
    int page = 0;
    for (auto _ : state) {
        const std::string url =
            server().baseUrl() + (++page % 2 ? "/article-b.html" : "/article-a.html");
        auto view = appView();
        view->loadRequest(url);
        if (!loop.waitUntil([&] { return showsPage(*view); }, kTimeout)) {
            state.SkipWithError("a page showed no picture");
            break;
        }
        state.PauseTiming();
        before = view;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bare view to the picture that matches the app's first: the first after the page finished
// loading (styled, its picture in); and, for comparison, to its very first picture after the
// commit, which may still lack the picture.
void firstPaintBare(benchmark::State& state, bool complete) {
    startEngines(state);
    auto before = bareView();
    before->load(server().baseUrl() + "/a.html");
    if (!before->waitForFinish(kTimeout)) {
        state.SkipWithError("the bare engine did not load");
        return;
    }
    int page = 0;
    for (auto _ : state) {
        const std::string url =
            server().baseUrl() + (++page % 2 ? "/article-b.html" : "/article-a.html");
        auto view = bareView(before.get());
        view->load(url);
        if (!(complete ? view->waitForFirstCompleteFrame(kTimeout)
                       : view->waitForFirstFrame(kTimeout))) {
            state.SkipWithError("a bare page showed no picture");
            break;
        }
        state.PauseTiming();
        before = std::move(view);
        state.ResumeTiming();
    }
}

void BM_FirstPaintBare(benchmark::State& state) {
    firstPaintBare(state, true);
}
BENCHMARK(BM_FirstPaintBare)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstFrameAfterCommitBare(benchmark::State& state) {
    firstPaintBare(state, false);
}
BENCHMARK(BM_FirstFrameAfterCommitBare)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SecondLoadOnTheSameOrigin(benchmark::State& state) {
    startEngines(state);
    auto& loop = ns::RunLoop::main();
    auto counter = std::make_shared<FinishCounter>();
    auto view = appView();
    view->setDelegate(counter);
    view->loadRequest(server().baseUrl() + "/a.html");
    if (!loop.waitUntil([&] { return counter->finished == 1; }, kTimeout)) {
        state.SkipWithError("the first page did not load");
        return;
    }
    int page = 0;
    for (auto _ : state) {
        const int before = counter->finished;
        view->loadRequest(server().baseUrl() + (++page % 2 ? "/b.html" : "/a.html"));
        if (!loop.waitUntil([&] { return counter->finished > before; }, kTimeout)) {
            state.SkipWithError("a page did not load");
            break;
        }
    }
    if (counter->failed) state.SkipWithError("a page failed");
}
BENCHMARK(BM_SecondLoadOnTheSameOrigin)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SecondLoadOnTheSameOriginBare(benchmark::State& state) {
    startEngines(state);
    auto view = bareView();
    view->load(server().baseUrl() + "/a.html");
    if (!view->waitForFinish(kTimeout)) {
        state.SkipWithError("the first page did not load");
        return;
    }
    int page = 0;
    for (auto _ : state) {
        view->load(server().baseUrl() + (++page % 2 ? "/b.html" : "/a.html"));
        if (!view->waitForFinish(kTimeout)) {
            state.SkipWithError("a page did not load");
            break;
        }
    }
}
BENCHMARK(BM_SecondLoadOnTheSameOriginBare)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyFullScreenFrame(benchmark::State& state) {
    constexpr int kFrameWidth = 750;
    constexpr int kFrameHeight = 1334;
    constexpr int kStride = kFrameWidth * 4;
    std::vector<uint8_t> shared(static_cast<size_t>(kStride) * kFrameHeight, 0x7f);
    web::PageFrame frame;
    for (auto _ : state) {
        frame.copyFrom(shared.data(), kFrameWidth, kFrameHeight, kStride);
        benchmark::DoNotOptimize(frame.surface());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(shared.size()));
}
BENCHMARK(BM_CopyFullScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
