/*
 * Exercises the web view's loading paths through views made by the WebViewTest fixture, whose
 * recorder delegate collects "start", "finish" and "fail" events, error messages, and in `asked`
 * the addresses it was consulted about. Each test loads a fixture-server page, a bundled or
 * temporary file, or an HTML string with a base address, waits on the main loop with waitFor or
 * loadAndWait, and then compares the recorded events with the view's text, content height and
 * current URL. Failing loads run as one parameterised suite. Two tests without the fixture check
 * which server-given addresses loadRequestFromServer follows, and what the view records before the
 * engine answers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"
#include "tests/platform/web/WebTestSupport.h"

namespace webtest {
namespace {

using Events = std::vector<std::string>;

TEST_F(WebViewTest, ServerPageFinishesWithItsHeightAndText) {
    auto view = makeWebView();
    // The body's margins count: 30 + 20 + 1500 + 30.
    const std::string url = servePage(
        "/page.html",
        "<html><body style='margin:30px 0'><p style='margin:0;height:20px'>你好，投资者</p>"
        "<div style='height:1500px;background:#00ff00'></div></body></html>");
    ASSERT_TRUE(loadAndWait(*view, url));
    EXPECT_EQ(recorder->events, (Events{"start", "finish"}));
    EXPECT_EQ(view->contentHeight(), 1580);
    // Only the paragraph carries text; the tall green div adds height but nothing to documentText.
    EXPECT_EQ(view->documentText(), "你好，投资者");
    EXPECT_EQ(view->currentURL(), url);
    // The delegate was consulted about the page's address once, and about nothing else.
    EXPECT_EQ(recorder->asked, (Events{url}));
}

TEST_F(WebViewTest, BundlePageLoadsWithoutAServer) {
    auto view = makeWebView();
    const auto agreement = ns::Bundle::main().pathForResource("agreement", "html");
    // Without that resource the test stops here rather than load a missing path.
    ASSERT_TRUE(agreement);
    view->loadFile(*agreement);
    // There is no URL to hand to loadAndWait, so the test waits on the recorder's end itself.
    ASSERT_TRUE(waitFor([&] { return recorder->ended(); }));
    EXPECT_EQ(recorder->events, (Events{"start", "finish"}));
    EXPECT_NE(view->documentText().find("用户使用协议"), std::string::npos);
    EXPECT_GT(view->contentHeight(), 0);
    // The fixture server got no request, so the bundled page was read without it.
    EXPECT_TRUE(server.requests().empty());
}

class WebViewFailureTest : public WebViewTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(WebViewFailureTest, ReportsStartThenFailure) {
    auto view = makeWebView();
    const std::string which = GetParam();
    if (which == "MissingServerPage") {
        view->loadRequest(server.baseUrl() + "/missing.html");
    } else if (which == "UnreachableHost") {
        // Takes the port of a server that is already destroyed when the request is made.
        int closedPort;
        {
            test::FixtureServer gone;
            closedPort = gone.port();
        }
        view->loadRequest("http://127.0.0.1:" + std::to_string(closedPort) + "/page.html");
    } else if (which == "RestrictedPort") {
        // A port browsers never connect to.
        view->loadRequest("http://127.0.0.1:25/page.html");
    } else {
        // The fourth case, MissingBundlePage, loads a file name in the temporary directory that
        // the test never writes.
        view->loadFile(std::filesystem::temp_directory_path() / "no-such-bundle-page.html");
    }
    ASSERT_TRUE(waitFor([&] { return recorder->ended(); }));
    EXPECT_EQ(recorder->events, (Events{"start", "fail"}));
    // Exactly one error is kept; only the 404 case checks its text, and the others need just a
    // non-empty message.
    ASSERT_EQ(recorder->errors.size(), 1u);
    EXPECT_FALSE(recorder->errors[0].empty());
    if (which == "MissingServerPage") {
        EXPECT_EQ(recorder->errors[0], "HTTP 404");
    }
}

// The lambda names each instance after its parameter, so the runs appear as, for example,
// Pages/WebViewFailureTest.UnreachableHost.
INSTANTIATE_TEST_SUITE_P(Pages, WebViewFailureTest,
                         ::testing::Values("MissingServerPage", "UnreachableHost",
                                           "RestrictedPort", "MissingBundlePage"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(WebViewTest, EveryDocumentReportsItsOwnStartAndEnd) {
    auto view = makeWebView();
    const std::string second = servePage("/second.html", "<p>第二页</p>");
    const std::string first =
        servePage("/first.html", "<p>第一页</p><a id='next' href='/second.html'>下一页</a>");
    ASSERT_TRUE(loadAndWait(*view, first));
    view->evaluateJavaScript("document.getElementById('next').click()");
    // ended() already holds after the first page's finish, so the wait also needs all four events.
    ASSERT_TRUE(waitFor([&] { return recorder->events.size() == 4 && recorder->ended(); }));
    EXPECT_EQ(recorder->events, (Events{"start", "finish", "start", "finish"}));
    EXPECT_EQ(view->documentText(), "第二页");
    EXPECT_EQ(view->currentURL(), second);
    EXPECT_EQ(recorder->asked, (Events{first, second}));
}

TEST_F(WebViewTest, RefusedNavigationKeepsThePage) {
    auto view = makeWebView();
    servePage("/second.html", "<p>第二页</p>");
    const std::string first =
        servePage("/first.html", "<p>第一页</p><a id='next' href='/second.html'>下一页</a>");
    // The refuse predicate turns down any navigation to the second page; the first page still
    // loads.
    recorder->refuse = [](const std::string& url) { return url.ends_with("/second.html"); };
    ASSERT_TRUE(loadAndWait(*view, first));
    view->evaluateJavaScript("document.getElementById('next').click()");
    // A second entry in asked shows the delegate was consulted about the link's target.
    ASSERT_TRUE(waitFor([&] { return recorder->asked.size() == 2; }));
    // A second script round trip: had the navigation gone on, it would have started by now.
    bool answered = false;
    view->evaluateJavaScript("1", [&](const ui::WebView::ScriptResult&) { answered = true; });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_EQ(recorder->events, (Events{"start", "finish"}));
    // The navigation was refused before any request, so the server never saw the second page.
    EXPECT_EQ(server.requests("/second.html").size(), 0u);
    EXPECT_EQ(view->currentURL(), first);
}

TEST_F(WebViewTest, HtmlStringWithBaseAddressResolvesRelativeLinks) {
    auto view = makeWebView();
    servePage("/style.css", "");
    // Re-routes the path that servePage set up, now replying with a text/css Content-Type so the
    // engine uses it as a stylesheet.
    server.route("/style.css", test::RouteReply(200, "body { margin: 0 } div { height: 900px }",
                                                {{"Content-Type", "text/css"}}));
    ASSERT_TRUE(loadHTMLAndWait(
        *view, "<link rel='stylesheet' href='style.css'><div>正文</div>", server.baseUrl() + "/"));
    EXPECT_EQ(recorder->events, (Events{"start", "finish"}));
    // 900 comes only from the stylesheet (margin 0 and a 900 px div), so the stylesheet was
    // fetched and applied.
    EXPECT_EQ(view->contentHeight(), 900);
    EXPECT_EQ(server.requests("/style.css").size(), 1u);
}

// Addresses from a server reply that are not http or https load nothing: no report, no request.
TEST(WebViewAddresses, OnlyWebAddressesFromTheServerLoad) {
    test::Environment environment;
    test::FixtureServer server;
    auto recorder = std::make_shared<LoadRecorder>();
    // Locals are destroyed in reverse order, so the view goes before the server and the
    // environment.
    auto view = ui::WebView::initWithFrame({0, 64, 375, 603});
    view->setDelegate(recorder);

    // An empty plain request must leave no event either; it is checked with the rest after
    // runPending.
    view->loadRequest("");
    for (const char* address :
         {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,<p>x</p>",
          "weixin://dl/business", "about:blank", "/relative/page.html", ""}) {
        SCOPED_TRACE(address);
        view->loadRequestFromServer(address);
        // Each of these addresses is turned down at once: the view never reports itself loading.
        EXPECT_FALSE(view->isLoading());
    }
    // Runs posted tasks so that any report deferred to the main loop would be recorded before the
    // empty check.
    ns::RunLoop::main().runPending();
    EXPECT_TRUE(recorder->events.empty());

    server.route("/msg.html", test::RouteReply(200, "<p>消息</p>", {{"Content-Type", "text/html; charset=utf-8"}}));
    for (const std::string& address : {server.baseUrl() + "/msg.html",
                                       "HTTP://127.0.0.1:" + std::to_string(server.port()) + "/msg.html"}) {
        recorder->events.clear();
        view->loadRequestFromServer(address);
        ASSERT_TRUE(ns::RunLoop::main().waitUntil([&] { return recorder->ended(); }, kEngineTimeout));
        EXPECT_EQ(recorder->events, (Events{"start", "finish"}));
        EXPECT_EQ(view->documentText(), "消息");
    }
}

// A page opened at a server's address is not taken to a local file by the server: neither by a
// redirect nor by its script.
TEST_F(WebViewTest, AServerGivenPageIsNotTakenToALocalFile) {
    const auto secret = ns::Sandbox::tmp() / "secret.html";
    std::ofstream(secret) << "<p>本机文件</p>";
    // The upper-case scheme means a case-sensitive test for "file:" would not catch this address.
    const std::string fileAddress = "FILE://" + secret.string();
    server.route("/jump.html", test::RouteReply(302, "", {{"Location", fileAddress}}));
    const std::string scripted = servePage(
        "/script.html", "<p>跳转</p><script>location.href = '" + fileAddress + "';</script>");
    for (const std::string& address : {server.baseUrl() + "/jump.html", scripted}) {
        SCOPED_TRACE(address);
        // A fresh view per address keeps the first run's state out of the second.
        auto view = makeWebView();
        recorder->events.clear();
        view->loadRequestFromServer(address);
        ASSERT_TRUE(waitFor([&] { return recorder->ended(); }));
        // A script round trip: a navigation that went on would have started by now.
        bool answered = false;
        view->evaluateJavaScript("1", [&](const ui::WebView::ScriptResult&) { answered = true; });
        ASSERT_TRUE(waitFor([&] { return answered; }));
        EXPECT_EQ(view->documentText().find("本机文件"), std::string::npos);
        EXPECT_FALSE(view->currentURL().starts_with("file:")) << view->currentURL();
        for (const auto& asked : recorder->asked) EXPECT_FALSE(asked.starts_with("FILE:")) << asked;
    }
}

TEST(WebViewRecords, RemembersWhatItWasAskedToLoad) {
    test::Environment environment;
    auto web = ui::WebView::initWithFrame({0, 64, 375, 603});

    // Before the engine has finished, the text comes from the HTML given.
    web->loadHTMLString("<p>协议</p>", "");
    EXPECT_EQ(web->loadedHTML(), "<p>协议</p>");
    EXPECT_EQ(web->documentText(), "协议");
    // An HTML string is not a request, so lastRequestURL stays empty.
    EXPECT_EQ(web->lastRequestURL(), "");

    web->loadRequest("http://127.0.0.1:1/news/1.html");
    EXPECT_EQ(web->lastRequestURL(), "http://127.0.0.1:1/news/1.html");
    // A request replaces the remembered HTML; nothing here waits for the engine.
    EXPECT_EQ(web->loadedHTML(), "");

    const auto file = std::filesystem::temp_directory_path() / "web-view-records-page.html";
    std::ofstream(file) << "<p>本地</p>";
    web->loadFile(file);
    EXPECT_EQ(web->lastRequestURL(), "file://" + file.string());
    EXPECT_EQ(web->documentText(), "本地");
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace webtest
