/*
 * Tests the web view's script bridge. Results of evaluateJavaScript come back as the page's string
 * conversions. A handler added with addScriptMessageHandler appears as a page function, and the
 * arguments of each call arrive as strings, in order. The fixture's evaluate blocks until a result
 * arrives, and installBridge registers "sendToiOS" so that each call appends its arguments to
 * `calls`. Further tests follow the function across navigation, installation after load and
 * removal, messages posted to the engine's handlers directly, handler names, and a view destroyed
 * while a call is on its way.
 */
#include <gtest/gtest.h>

#include "tests/platform/web/WebTestSupport.h"

namespace webtest {
namespace {

using Arguments = std::vector<std::string>;

class WebViewScriptTest : public WebViewTest {
  protected:
    // Runs `script` in the page and waits for its result.
    ui::WebView::ScriptResult evaluate(ui::WebView& view, const std::string& script) {
        // On a timeout test::require reports the failure and a default ScriptResult is returned.
        std::optional<ui::WebView::ScriptResult> result;
        view.evaluateJavaScript(script, [&](const ui::WebView::ScriptResult& r) { result = r; });
        test::require(waitFor([&] { return result.has_value(); }), "an answer to " + script);
        return result.value_or(ui::WebView::ScriptResult{});
    }

    // Installs "sendToiOS", recording each call's arguments.
    void installBridge(ui::WebView& view) {
        // An ASSERT inside this void helper ends only the helper, not the calling test.
        ASSERT_TRUE(view.addScriptMessageHandler(
            "sendToiOS", [this](const Arguments& arguments) { calls.push_back(arguments); }));
    }

    // Each call through sendToiOS appends here; tests clear it before each case.
    std::vector<Arguments> calls;
};

TEST_F(WebViewScriptTest, ResultsArriveAsTheirStringConversions) {
    auto view = makeWebView();
    ASSERT_TRUE(loadHTMLAndWait(*view, "<p id='p'>正文</p>"));
    // undefined and null both become an empty value; arrays join with commas.
    const std::pair<const char*, const char*> cases[] = {
        {"1 + 1", "2"},
        {"'风险' + '测评'", "风险测评"},
        {"document.getElementById('p').textContent", "正文"},
        {"0.5", "0.5"},
        {"true", "true"},
        {"[1, 'a']", "1,a"},
        {"({})", "[object Object]"},
        {"undefined", ""},
        {"null", ""},
    };
    for (const auto& [script, expected] : cases) {
        const auto result = evaluate(*view, script);
        ASSERT_TRUE(result.ok()) << script << ": " << result.error;
        EXPECT_EQ(*result.value, expected) << script;
    }
    // A thrown error fails the result and carries a message.
    const auto thrown = evaluate(*view, "throw new Error('坏了')");
    EXPECT_FALSE(thrown.ok());
    EXPECT_FALSE(thrown.error.empty());
}

TEST_F(WebViewScriptTest, NativeFunctionReceivesTheArgumentsStringConversionsInOrder) {
    auto view = makeWebView();
    installBridge(*view);
    ASSERT_TRUE(loadAndWait(*view, servePage("/evaluate.html", "<p>问卷</p>")));
    // Unlike results, null and undefined arguments arrive as the strings "null" and "undefined"; a
    // call with no arguments is still one call, with an empty list.
    const std::pair<const char*, Arguments> cases[] = {
        {"sendToiOS('A,B,C')", {"A,B,C"}},
        {"sendToiOS('稳健型', 'b', 'c')", {"稳健型", "b", "c"}},
        {"sendToiOS(42)", {"42"}},
        {"sendToiOS(3.25, true)", {"3.25", "true"}},
        {"sendToiOS(null, undefined)", {"null", "undefined"}},
        {"sendToiOS([1, 2], {a: 1})", {"1,2", "[object Object]"}},
        {"sendToiOS()", {}},
    };
    for (const auto& [script, expected] : cases) {
        calls.clear();
        const auto result = evaluate(*view, script);
        EXPECT_TRUE(result.ok()) << script << ": " << result.error;
        // The call can land after the result, so wait for it.
        ASSERT_TRUE(waitFor([&] { return !calls.empty(); })) << script;
        EXPECT_EQ(calls, (std::vector<Arguments>{expected})) << script;
    }
}

TEST_F(WebViewScriptTest, NativeFunctionIsThereAgainAfterThePageNavigates) {
    auto view = makeWebView();
    installBridge(*view);
    // The second page calls the function from its own script as soon as it runs.
    servePage("/result.html", "<script>sendToiOS('第二页', 2)</script>");
    const std::string first = servePage(
        "/evaluate.html", "<script>sendToiOS('第一页')</script>"
                          "<a id='next' href='/result.html'>提交</a>");
    ASSERT_TRUE(loadAndWait(*view, first));
    ASSERT_TRUE(waitFor([&] { return calls.size() == 1; }));
    view->evaluateJavaScript("document.getElementById('next').click()");
    // Four events: a start and a finish for each page.
    ASSERT_TRUE(waitFor([&] { return calls.size() == 2 && recorder->events.size() == 4; }));
    EXPECT_EQ(calls, (std::vector<Arguments>{{"第一页"}, {"第二页", "2"}}));
    EXPECT_EQ(evaluate(*view, "typeof sendToiOS").value, "function");
}

TEST_F(WebViewScriptTest, FunctionInstalledAfterLoadIsThereAtOnce) {
    auto view = makeWebView();
    ASSERT_TRUE(loadHTMLAndWait(*view, "<p>已加载</p>"));
    EXPECT_EQ(evaluate(*view, "typeof sendToiOS").value, "undefined");
    installBridge(*view);
    // Installed after the load, the function works without a reload.
    evaluate(*view, "sendToiOS('现在')");
    ASSERT_TRUE(waitFor([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, (std::vector<Arguments>{{"现在"}}));

    view->removeScriptMessageHandler("sendToiOS");
    // After removal, the next document no longer has the function.
    ASSERT_TRUE(loadHTMLAndWait(*view, "<p>再次</p>"));
    EXPECT_EQ(evaluate(*view, "typeof sendToiOS").value, "undefined");
}

TEST_F(WebViewScriptTest, MessagesThatDidNotComeThroughTheFunctionAreDropped) {
    auto view = makeWebView();
    installBridge(*view);
    ASSERT_TRUE(loadHTMLAndWait(*view, "<p>问卷</p>"));
    // A page script posting to the engine's handler directly, as another frame could.
    evaluate(*view,
             "for (var name in window.webkit.messageHandlers) {"
             "  window.webkit.messageHandlers[name].postMessage({f: 'sendToiOS', a: ['伪造']});"
             "  window.webkit.messageHandlers[name].postMessage(['伪造']);"
             "}");
    evaluate(*view, "sendToiOS('真')");
    ASSERT_TRUE(waitFor([&] { return !calls.empty(); }));
    // A further round trip gives any late stray message time to arrive before the check.
    evaluate(*view, "1");
    // Neither direct post, in either shape, reached the handler.
    EXPECT_EQ(calls, (std::vector<Arguments>{{"真"}}));
}

TEST_F(WebViewScriptTest, OnlyScriptIdentifiersCanBeInstalled) {
    auto view = makeWebView();
    // Names that are not script identifiers, including a non-ASCII one, are refused.
    for (const char* name : {"", "1st", "send-to", "a b", "x;alert(1)", "f()", "名字"}) {
        EXPECT_FALSE(view->addScriptMessageHandler(name, [](const Arguments&) {})) << name;
    }
    for (const char* name : {"sendToiOS", "_private", "$bridge", "v2"}) {
        EXPECT_TRUE(view->addScriptMessageHandler(name, [](const Arguments&) {})) << name;
    }
}

TEST_F(WebViewScriptTest, CallsAfterTheViewIsGoneReachNobody) {
    auto view = makeWebView();
    bool called = false;
    // Whatever could still call the view's function holds this.
    auto heldByTheFunction = std::make_shared<int>();
    // The handler's lambda owns the shared pointer, so this weak pointer expires only when the
    // lambda is destroyed.
    const std::weak_ptr<int> function = heldByTheFunction;
    view->addScriptMessageHandler(
        "sendToiOS", [&called, held = std::move(heldByTheFunction)](const Arguments&) { called = true; });
    ASSERT_TRUE(loadHTMLAndWait(*view, "<p>问卷</p>"));
    // The call goes out and the view is destroyed before it can be answered.
    view->evaluateJavaScript("sendToiOS('迟到')");
    std::weak_ptr<ui::WebView> weak = view;
    view.reset();
    // The test held the view's only owner.
    EXPECT_TRUE(weak.expired());
    // The page went with the view and took its function along: no call still on its way,
    // posted to the main loop or not yet sent, has anything left to reach.
    EXPECT_TRUE(function.expired());

    // A call the engine takes later, through a page that lives on, arrives; the early one
    // never does.
    auto live = makeWebView();
    std::vector<Arguments> liveCalls;
    live->addScriptMessageHandler("sendToiOS",
                                  [&](const Arguments& arguments) { liveCalls.push_back(arguments); });
    ASSERT_TRUE(loadHTMLAndWait(*live, "<p>问卷</p>"));
    live->evaluateJavaScript("sendToiOS('之后')");
    ASSERT_TRUE(waitFor([&] { return !liveCalls.empty(); }));
    // Runs posted tasks so that any leftover call for the destroyed view would have run before the
    // checks.
    ns::RunLoop::main().runPending();
    EXPECT_EQ(liveCalls, (std::vector<Arguments>{{"之后"}}));
    // The call made before the view went never reached its handler.
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace webtest
