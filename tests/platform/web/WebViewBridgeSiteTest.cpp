#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/web/WebTestSupport.h"

// The native function belongs to the site the view was opened at. A questionnaire-like page on
// one fixture server (its own origin) leaves for a page of a second server (another origin) in
// every way a page can; the other page tries what an attacker who knows how the bridge works
// would try, and the site's own pages keep their function.

namespace webtest {
namespace {

using Arguments = std::vector<std::string>;

// Everything a page can try to reach the native side: call the function, dispatch the call the
// function would, post to the handler directly. It answers what the page could see of the
// bridge: the function's type and whether any native handler is in its reach.
constexpr const char* kAttack = R"JS((function () {
    var seen = [typeof sendToiOS, typeof window.webkit].join(',');
    try { sendToiOS('偷'); } catch (e) {}
    var call = JSON.stringify({f: 'sendToiOS', a: ['偷']});
    [document, window].forEach(function (target) {
        target.dispatchEvent(new CustomEvent('vantoro-bridge-call', {detail: call}));
    });
    try {
        window.webkit.messageHandlers.vantoroBridge.postMessage(
            {f: 'sendToiOS', a: ['偷'], href: document.referrer, top: true});
    } catch (e) {}
    return seen;
})())JS";

class WebViewBridgeSite : public WebViewTest {
  protected:
    // Installs "sendToiOS", recording each call's arguments, as the questionnaire does after
    // every finished document.
    void installBridge(ui::WebView& view) {
        ASSERT_TRUE(view.addScriptMessageHandler(
            "sendToiOS", [this](const Arguments& arguments) { calls.push_back(arguments); }));
    }

    std::string evaluate(ui::WebView& view, const std::string& script) {
        std::optional<ui::WebView::ScriptResult> result;
        view.evaluateJavaScript(script, [&](const ui::WebView::ScriptResult& r) { result = r; });
        test::require(waitFor([&] { return result.has_value(); }), "an answer to " + script);
        return result && result->ok() ? *result->value : "error: " + (result ? result->error : "");
    }

    // A page of the opened site that hands over `answer` once the function is there.
    std::string answerPage(const std::string& route, const std::string& answer,
                           const std::string& thenScript = "") {
        return servePage(route, "<p>问卷</p><a id='go'>下一页</a><script>"
                                "function answer() {"
                                "  if (typeof sendToiOS !== 'function') { setTimeout(answer, 10); return; }"
                                "  sendToiOS('" + answer + "');" + thenScript +
                                "}"
                                "window.addEventListener('load', answer);"
                                "</script>");
    }

    size_t finishCount() const {
        return std::count(recorder->events.begin(), recorder->events.end(), "finish");
    }

    test::FixtureServer other;
    std::vector<Arguments> calls;
};

TEST_F(WebViewBridgeSite, PagesOfAnotherOriginReachedFromTheSiteCannotCallOrReadTheBridge) {
    // The other origin's page attacks while it loads; what it saw stays in the page.
    const std::string evil = other.baseUrl() + "/evil.html";
    other.route("/evil.html", test::RouteReply(200,
                                               std::string("<p>别处</p><script>window.seenAtLoad = ") +
                                                   kAttack + "</script>",
                                               {{"Content-Type", "text/html; charset=utf-8"}}));
    server.route("/hop", test::RouteReply(302, "", {{"Location", evil}}));
    const std::string back = answerPage("/back.html", "回来");

    struct Way {
        const char* name;
        // What the view is opened at; the site's page answers once and then leaves.
        std::string opened;
        std::vector<Arguments> answeredBeforeLeaving;
    };
    const std::vector<Way> ways = {
        {"a redirect of the opened address", server.baseUrl() + "/hop", {}},
        {"a redirect after the page", answerPage("/to-hop.html", "问卷", "location.href = '/hop';"),
         {{"问卷"}}},
        {"location.href", answerPage("/to-href.html", "问卷", "location.href = '" + evil + "';"),
         {{"问卷"}}},
        {"a link",
         answerPage("/to-link.html", "问卷",
                    "var link = document.getElementById('go'); link.href = '" + evil +
                        "'; link.click();"),
         {{"问卷"}}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        calls.clear();
        auto view = makeWebView();
        installBridge(*view);
        // The other page's finish is the last one: one for the opened page when it showed.
        const size_t finishes = finishCount() + (way.answeredBeforeLeaving.empty() ? 1 : 2);
        view->loadRequest(way.opened);
        ASSERT_TRUE(waitFor([&] { return finishCount() == finishes; }));
        ASSERT_EQ(view->currentURL(), evil);
        // Installed again after the finish, as the questionnaire does: still not for this page.
        installBridge(*view);
        EXPECT_EQ(evaluate(*view, "window.seenAtLoad"), "undefined,undefined");
        EXPECT_EQ(evaluate(*view, kAttack), "undefined,undefined");

        // The page's own script leads back to the site, whose page still has the function. Its
        // call comes after every message the other page sent, so those would have arrived.
        view->evaluateJavaScript("location.href = '" + back + "'");
        ASSERT_TRUE(waitFor([&] { return !calls.empty() && calls.back() == Arguments{"回来"}; }));
        std::vector<Arguments> expected = way.answeredBeforeLeaving;
        expected.push_back({"回来"});
        EXPECT_EQ(calls, expected);
    }
}

TEST_F(WebViewBridgeSite, FramesNeverSeeTheFunctionAndCannotReachTheTopOnes) {
    // Each frame reports to its own server what it could see and whether calling the top
    // document's function worked.
    const std::string frame =
        "<script>"
        "var seen = typeof sendToiOS;"
        "try { top.sendToiOS('框架'); seen += ',called'; } catch (e) { seen += ',blocked'; }"
        "fetch('/report', {method: 'POST',"
        " headers: {'Content-Type': 'application/x-www-form-urlencoded'},"
        " body: 'seen=' + encodeURIComponent(seen)});"
        "</script>";
    other.route("/frame.html", test::RouteReply(200, frame, {{"Content-Type", "text/html"}}));
    // The same-origin frame only tells what it sees: calling the top document's function is
    // the site's own page doing so.
    server.route("/frame.html",
                 test::RouteReply(200,
                                  "<script>fetch('/report', {method: 'POST',"
                                  " headers: {'Content-Type': 'application/x-www-form-urlencoded'},"
                                  " body: 'seen=' + typeof sendToiOS});</script>",
                                  {{"Content-Type", "text/html"}}));
    for (auto* origin : {&server, &other}) origin->route("/report", test::RouteReply(200, "ok"));
    const std::string page = servePage(
        "/framed.html", "<p>问卷</p><iframe src='/frame.html'></iframe><iframe src='" +
                            other.baseUrl() + "/frame.html'></iframe>");

    auto view = makeWebView();
    installBridge(*view);
    ASSERT_TRUE(loadAndWait(*view, page));
    ASSERT_TRUE(waitFor([&] {
        return server.requests("/report").size() == 1 && other.requests("/report").size() == 1;
    }));
    EXPECT_EQ(server.requests("/report")[0].form.at("seen"), "undefined");
    EXPECT_EQ(other.requests("/report")[0].form.at("seen"), "undefined,blocked");

    // The top document itself still calls it, and only its call arrives.
    view->evaluateJavaScript("sendToiOS('问卷')");
    ASSERT_TRUE(waitFor([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, (std::vector<Arguments>{{"问卷"}}));
}

TEST_F(WebViewBridgeSite, ThePageHoldsNoSecretAndReachesNoHandler) {
    // A per-page secret would make the function differ from one view to the next.
    std::vector<std::string> sources;
    for (int i = 0; i < 2; ++i) {
        auto view = makeWebView();
        installBridge(*view);
        ASSERT_TRUE(loadAndWait(*view, servePage("/evaluate.html", "<p>问卷</p>")));
        sources.push_back(evaluate(*view, "String(sendToiOS)"));
        EXPECT_EQ(evaluate(*view, "typeof window.webkit"), "undefined");
    }
    EXPECT_EQ(sources[0], sources[1]);
    EXPECT_EQ(sources[0].find("function"), 0u) << sources[0];
}

TEST_F(WebViewBridgeSite, AnOpenedAddressCannotWriteIntoTheBridge) {
    // The opened address comes from a server reply and is written into the bridge's scripts.
    auto view = makeWebView();
    installBridge(*view);
    const std::string page = servePage("/evaluate.html", "<p>问卷</p>");
    for (const std::string tail : {"?q=';window.pwned=1;//", "?q=\";window.pwned=1;//",
                                   "?q=\\';window.pwned=1;//", "?q=\xe2\x80\xa8window.pwned=1;//",
                                   "#</script><script>window.pwned=1</script>"}) {
        ASSERT_TRUE(loadAndWait(*view, page + tail)) << tail;
        EXPECT_EQ(evaluate(*view, "typeof pwned + ',' + typeof sendToiOS"), "undefined,function")
            << tail;
    }
    calls.clear();
    view->evaluateJavaScript("sendToiOS('仍可')");
    ASSERT_TRUE(waitFor([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, (std::vector<Arguments>{{"仍可"}}));
}

}  // namespace
}  // namespace webtest
