#include <gtest/gtest.h>

#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "tests/platform/web/WebTestSupport.h"

namespace webtest {
namespace {

// A page that counts clicks anywhere on it in its title, with a field low on the page and room
// to scroll.
const char* const kTouchPage =
    "<body style='margin:0' onclick='document.title = Number(document.title || 0) + 1'>"
    "<input id='f' style='position:absolute;left:0;top:100px;width:200px;height:40px'>"
    "<div style='height:4000px'></div></body>";

class WebViewTouchTest : public WebViewTest {
  protected:
    void SetUp() override {
        window = ui::Window::initWithFrame({0, 0, 375, 667});
        window->makeKeyAndVisible();
        view = makeWebView({0, 64, 375, 603});
        window->addSubview(view);
        ASSERT_TRUE(loadHTMLAndWait(*view, kTouchPage));
    }

    std::string evaluate(const std::string& script) {
        std::optional<std::string> value;
        view->evaluateJavaScript(script, [&](const ui::WebView::ScriptResult& r) {
            value = r.value.value_or("<" + r.error + ">");
        });
        test::require(waitFor([&] { return value.has_value(); }), "an answer to " + script);
        return *value;
    }

    bool waitForScript(const std::string& script, const std::string& expected) {
        return waitFor([&] { return evaluate(script) == expected; });
    }

    // A finger going down at `from`, moving through `path` and lifting at its end (window
    // coordinates).
    void drag(ui::Point from, const std::vector<ui::Point>& path) {
        auto touch = std::make_shared<ui::Touch>(1, from, 0);
        touch->setView(view);
        touch->setWindow(window);
        const ui::Touches touches{touch};
        view->touchesBegan(touches, ui::Event(touches, 0));
        for (const ui::Point& point : path) {
            touch->moveTo(point, 0);
            touch->setPhase(ui::TouchPhase::Moved, 0);
            view->touchesMoved(touches, ui::Event(touches, 0));
        }
        touch->setPhase(ui::TouchPhase::Ended, 0);
        view->touchesEnded(touches, ui::Event(touches, 0));
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::WebView> view;
};

TEST_F(WebViewTouchTest, TapClicksThePageAndFocusesItsField) {
    // The field lies 100 pt down the page, the page 64 pt down the window.
    const auto result = window->sendTap({100, 64 + 120});
    EXPECT_EQ(result.receiver, view);
    ASSERT_TRUE(waitForScript("document.activeElement.id", "f"));
    ASSERT_TRUE(waitForScript("document.title", "1"));
    view->insertText("张三");
    ASSERT_TRUE(waitForScript("document.getElementById('f').value", "张三"));
}

TEST_F(WebViewTouchTest, DragScrollsThePageWithTheFingerAndClicksNothing) {
    // Up by 200 pt in three moves, the first of them within the slop.
    drag({187, 500}, {{187, 495}, {187, 400}, {187, 300}});
    ASSERT_TRUE(waitFor([&] { return view->contentOffset().y == 200; }))
        << view->contentOffset().y;
    // Back down by 50 pt.
    drag({100, 300}, {{100, 330}, {100, 350}});
    ASSERT_TRUE(waitFor([&] { return view->contentOffset().y == 150; }))
        << view->contentOffset().y;
    EXPECT_EQ(evaluate("document.title"), "");

    // A finger that stays within the slop is a tap.
    drag({187, 500}, {{189, 504}});
    ASSERT_TRUE(waitForScript("document.title", "1"));
    EXPECT_EQ(view->contentOffset().y, 150);
}

}  // namespace
}  // namespace webtest
