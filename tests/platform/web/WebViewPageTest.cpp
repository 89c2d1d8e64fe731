/*
 * Checks what a web view makes of a rendered page: its picture in device pixels, its scroll
 * offset, its content height and the text typed into it. A last test leaves out the view and sends
 * pointer, typing and scroll input to a web::WebPage directly. The fixture's waitForScript polls a
 * script until its string result matches, with at most one evaluation in flight. Pixel checks rely
 * on these views drawing at twice their point size, so point (x, y) is pixel (2x, 2y).
 */
#include <gtest/gtest.h>

#include "platform/web/WebPage.h"
#include "tests/platform/web/WebTestSupport.h"

namespace webtest {
namespace {

constexpr uint32_t kRed = 0xffff0000;
constexpr uint32_t kWhite = 0xffffffff;

// A red block at (20, 30) points, 100 × 50, on a white page.
const char* const kBlockPage =
    "<body style='margin:0;background:#fff'>"
    "<div style='position:absolute;left:20px;top:30px;width:100px;height:50px;"
    "background:#ff0000'></div><div style='height:3000px'></div></body>";

class WebViewPageTest : public WebViewTest {
  protected:
    // Waits until `script` evaluates to `expected` in the page.
    [[nodiscard]] bool waitForScript(ui::WebView& view, const std::string& script, const std::string& expected) {
        // last holds the latest answer, with a script error wrapped in angle brackets; pending
        // keeps a second evaluation from going out while one is unanswered.
        std::optional<std::string> last;
        bool pending = false;
        const bool matched = waitFor([&] {
            if (pending) return false;
            if (last == expected) return true;
            pending = true;
            view.evaluateJavaScript(script, [&](const ui::WebView::ScriptResult& result) {
                last = result.value.value_or("<" + result.error + ">");
                pending = false;
            });
            return false;
        });
        // A callback still on its way must not outlive `last` and `pending`.
        if (pending && !waitFor([&] { return !pending; })) ADD_FAILURE() << "no answer to " << script;
        // On a timeout this still reports the last answer, or "<no answer>" if none came.
        EXPECT_EQ(last.value_or("<no answer>"), expected) << script;
        return matched;
    }
};

TEST_F(WebViewPageTest, FramesArriveAtTheScreensScale) {
    auto view = makeWebView({0, 64, 375, 603});
    ASSERT_TRUE(loadHTMLAndWait(*view, kBlockPage));
    // The block's centre is at (70, 55) points: (140, 110) device pixels.
    ASSERT_TRUE(waitFor([&] {
        // The picture can trail the load's finish, so wait until the block's centre shows red.
        return view->pageFrame() && view->pageFrame()->pixel(140, 110) == kRed;
    }));
    const web::PageFrame& frame = *view->pageFrame();
    // 375 × 603 points at scale 2 give 750 × 1206 pixels.
    EXPECT_EQ(frame.width(), 750);
    EXPECT_EQ(frame.height(), 1206);
    // Pixels just inside and just outside each edge: left 20 pt is x 40, so 41 is red and 38
    // white; right 120 pt is 240; top 30 pt is y 60; bottom 80 pt is 160.
    for (const auto& [x, y, colour] : {std::tuple{41, 61, kRed}, std::tuple{238, 158, kRed},
                                       std::tuple{38, 110, kWhite}, std::tuple{242, 110, kWhite},
                                       std::tuple{140, 58, kWhite}, std::tuple{140, 162, kWhite}}) {
        EXPECT_EQ(frame.pixel(x, y), colour) << x << "," << y;
    }

    view->setFrame({0, 0, 200, 100});
    // 200 × 100 points become 400 × 200 pixels once the resized picture arrives.
    ASSERT_TRUE(waitFor([&] { return view->pageFrame()->width() == 400; }));
    EXPECT_EQ(view->pageFrame()->height(), 200);
}

TEST_F(WebViewPageTest, ScrollsByOffsetAndKnowsWhereItIs) {
    auto view = makeWebView();
    ASSERT_TRUE(loadHTMLAndWait(*view, kBlockPage));
    // Only the 3000 px div counts: the block is absolutely placed and the body has no margin.
    EXPECT_EQ(view->contentHeight(), 3000);
    EXPECT_EQ(view->contentOffset(), (ui::Point{0, 0}));
    view->setContentOffset({0, 500});
    ASSERT_TRUE(waitFor([&] { return view->contentOffset().y == 500; }));
    // The view's offset and the page's own scrollY agree.
    ASSERT_TRUE(waitForScript(*view, "window.scrollY", "500"));
    // Scrolled up by 500 points, the block has left the top of the frame.
    // The page's picture may follow its finish.
    ASSERT_TRUE(waitFor(
        [&] { return view->pageFrame() && view->pageFrame()->pixel(140, 110) == kWhite; }));
}

TEST_F(WebViewPageTest, ContentHeightFollowsThePage) {
    auto view = makeWebView();
    ASSERT_TRUE(loadHTMLAndWait(*view, "<body style='margin:0'><div id='d' style='height:800px'></div>"));
    EXPECT_EQ(view->contentHeight(), 800);
    view->evaluateJavaScript("document.getElementById('d').style.height = '1800px'");
    // The height follows a change made by script, with no reload.
    ASSERT_TRUE(waitFor([&] { return view->contentHeight() == 1800; }));
}

TEST_F(WebViewPageTest, TypedTextReachesTheFocusedField) {
    auto view = makeWebView();
    ASSERT_TRUE(loadHTMLAndWait(*view, "<input id='name'><textarea id='note'></textarea>"));
    view->evaluateJavaScript("document.getElementById('note').focus()");
    // Focus is set by script, so typing must reach the textarea and not the first input.
    ASSERT_TRUE(waitForScript(*view, "document.activeElement.id", "note"));
    view->insertText("稳健 A1\n");
    view->insertText("😀");
    view->pressKey(0xff08);  // BackSpace takes the emoji back out
    view->insertText("!");
    // One BackSpace removed the whole emoji, though the page stores it as two UTF-16 units.
    ASSERT_TRUE(waitForScript(*view, "document.getElementById('note').value", "稳健 A1\n!"));
    ASSERT_TRUE(waitForScript(*view, "document.getElementById('name').value", ""));
}

// Pointer and axis input, as the touches of a web view arrive at the page.
TEST(WebPageInput, TapsFocusAndClickAndTwoDimensionalScrollsMoveThePage) {
    test::Environment environment;
    bool finished = false;
    web::PageMetrics metrics;
    // The callbacks capture locals by reference; the page is declared after them, so it is
    // destroyed first.
    web::WebPage::Callbacks callbacks;
    callbacks.didFinish = [&] { finished = true; };
    callbacks.metricsChanged = [&](const web::PageMetrics& m) { metrics = m; };
    web::WebPage page(callbacks);
    // Positions below match the page's CSS pixels: (100, 120) lies inside the input at top 100,
    // height 40.
    page.setViewSize(375, 667, 2);
    page.loadHTML(
        "<body style='margin:0'>"
        "<button id='b' style='position:absolute;left:0;top:0;width:100px;height:40px'"
        " onclick='document.title=\"clicked\"'>按钮</button>"
        "<input id='f' style='position:absolute;left:0;top:100px;width:200px;height:40px'>"
        "<div style='height:4000px'></div></body>",
        "");
    auto& loop = ns::RunLoop::main();
    ASSERT_TRUE(loop.waitUntil([&] { return finished; }, kEngineTimeout));

    auto evaluate = [&](const std::string& script) {
        std::optional<std::string> value;
        // A script error gives an empty value; a timeout is reported and also gives "".
        page.evaluateScript(script, [&](const web::ScriptResult& r) { value = r.value.value_or(""); });
        if (!loop.waitUntil([&] { return value.has_value(); }, kEngineTimeout))
            ADD_FAILURE() << "no answer to " << script;
        return value.value_or("");
    };
    // A tap is a move to the point, then a press and a release there.
    auto tap = [&](double x, double y) {
        page.pointerMove(x, y);
        page.pointerButton(x, y, true);
        page.pointerButton(x, y, false);
    };

    // (50, 20) lies inside the 100 × 40 button at the origin, whose onclick sets the title.
    tap(50, 20);
    ASSERT_TRUE(loop.waitUntil([&] { return evaluate("document.title") == "clicked"; }, kEngineTimeout));
    tap(100, 120);
    ASSERT_TRUE(loop.waitUntil([&] { return evaluate("document.activeElement.id") == "f"; }, kEngineTimeout));
    page.typeText("张三");
    ASSERT_TRUE(loop.waitUntil([&] { return evaluate("document.getElementById('f').value") == "张三"; },
                               kEngineTimeout));

    // Two scrolls sent at once both count; then back up a little.
    page.scrollBy(187, 400, 0, 100);
    // Both at (187, 400) and vertical only: 100 + 200 = 300.
    page.scrollBy(187, 400, 0, 200);
    ASSERT_TRUE(loop.waitUntil([&] { return metrics.scrollY == 300; }, 5))
        << metrics.scrollY << " page says " << evaluate("window.scrollY");
    // 300 − 120 = 180; scrollX stays 0 since every horizontal delta was 0.
    page.scrollBy(187, 400, 0, -120);
    ASSERT_TRUE(loop.waitUntil([&] { return metrics.scrollY == 180; }, kEngineTimeout))
        << metrics.scrollY;
    EXPECT_EQ(metrics.scrollX, 0);
}

}  // namespace
}  // namespace webtest
