#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/WebView.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Require.h"
#include "tests/support/TestEnvironment.h"

namespace webtest {

// Writes every report of a web view as "start", "finish" or "fail".
class LoadRecorder : public ui::WebViewDelegate {
  public:
    void webViewDidStartLoad(const std::shared_ptr<ui::WebView>&) override {
        events.push_back("start");
    }
    void webViewDidFinishLoad(const std::shared_ptr<ui::WebView>&) override {
        events.push_back("finish");
    }
    void didFailLoadWithError(const std::shared_ptr<ui::WebView>&,
                              const std::string& error) override {
        events.push_back("fail");
        errors.push_back(error);
    }
    bool shouldStartLoadWithRequest(const std::shared_ptr<ui::WebView>&,
                                    const std::string& url) override {
        asked.push_back(url);
        return !refuse || !refuse(url);
    }

    // Whether the last report ended a document.
    bool ended() const {
        return !events.empty() && (events.back() == "finish" || events.back() == "fail");
    }

    std::vector<std::string> events;
    std::vector<std::string> errors;
    std::vector<std::string> asked;
    std::function<bool(const std::string&)> refuse;
};

// The engine runs on its own clock: waits for it are real but bounded.
constexpr double kEngineTimeout = 20;

class WebViewTest : public ::testing::Test {
  protected:

    std::shared_ptr<ui::WebView> makeWebView(const ui::Rect& frame = {0, 0, 375, 667}) {
        auto view = ui::WebView::initWithFrame(frame);
        view->setDelegate(recorder);
        return view;
    }

    [[nodiscard]] bool waitFor(const std::function<bool()>& done) {
        return ns::RunLoop::main().waitUntil(done, kEngineTimeout);
    }

    // Loads `url` and waits until the document finished or failed.
    [[nodiscard]] bool loadAndWait(ui::WebView& view, const std::string& url) {
        const size_t before = recorder->events.size();
        view.loadRequest(url);
        return waitFor([&] { return recorder->events.size() > before && recorder->ended(); });
    }

    [[nodiscard]] bool loadHTMLAndWait(ui::WebView& view, const std::string& html,
                         const std::string& baseURL = {}) {
        const size_t before = recorder->events.size();
        view.loadHTMLString(html, baseURL);
        return waitFor([&] { return recorder->events.size() > before && recorder->ended(); });
    }

    // A page route on the fixture server, answered with `html` as a web page.
    std::string servePage(const std::string& route, const std::string& html) {
        server.route(route, test::RouteReply(200, html, {{"Content-Type", "text/html; charset=utf-8"}}));
        return server.baseUrl() + route;
    }

    test::Environment environment;
    test::FixtureServer server;
    std::shared_ptr<LoadRecorder> recorder = std::make_shared<LoadRecorder>();
};

}  // namespace webtest
