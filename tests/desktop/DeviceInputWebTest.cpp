/*
 * Checks that DeviceInput sends keyboard input to the web page a finger last went down on, and
 * that wheel events scroll that page inside its document. The fixture builds a 375 × 667 window
 * with a 64-point native title bar and a web view filling the rest below it, then loads a form
 * page that can scroll. The helpers read page state through JavaScript and poll until it matches,
 * because the page answers asynchronously.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/desktop/DeviceInput.h"
#include "platform/ui/Window.h"
#include "tests/platform/web/WebTestSupport.h"

namespace desktop {
namespace {

// A field 100 points down a page that can scroll, under a 64-point native title bar.
const char* const kFormPage =
    "<body style='margin:0'>"
    "<input id='f' style='position:absolute;left:0;top:100px;width:200px;height:40px'>"
    "<div style='height:4000px'></div></body>";

class DeviceInputWebTest : public webtest::WebViewTest {
  protected:
    void SetUp() override {
        window = ui::Window::initWithFrame({0, 0, 375, 667});
        window->makeKeyAndVisible();
        titleBar = ui::View::initWithFrame({0, 0, 375, 64});
        window->addSubview(titleBar);
        // The web view starts at window y 64, so a window point at y 64 + n lands at page y n.
        page = makeWebView({0, 64, 375, 603});
        window->addSubview(page);
        ASSERT_TRUE(loadHTMLAndWait(*page, kFormPage));
    }

    std::string evaluate(const std::string& script) {
        std::optional<std::string> value;
        page->evaluateJavaScript(script, [&](const ui::WebView::ScriptResult& r) {
            // A script error becomes "<error>", so the wait still ends and a failed comparison
            // shows the reason.
            value = r.value.value_or("<" + r.error + ">");
        });
        test::require(waitFor([&] { return value.has_value(); }), "an answer to " + script);
        return *value;
    }
    bool fieldShows(const std::string& expected) {
        // Polls because edits reach the page asynchronously.
        return waitFor([&] { return evaluate("document.getElementById('f').value") == expected; });
    }

    void tapAt(ui::Point point) {
        using Kind = InputEvent::Kind;
        input.handle(InputEvent::finger(Kind::FingerDown, point));
        input.handle(InputEvent::finger(Kind::FingerUp, point));
    }

    InputEvent text(const std::string& typed) {
        InputEvent event;
        event.kind = InputEvent::Kind::Text;
        event.text = typed;
        return event;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> titleBar;
    std::shared_ptr<ui::WebView> page;
    DeviceInput input;
};

TEST_F(DeviceInputWebTest, KeyboardReachesThePageTheFingerWentDownOnUntilItGoesElsewhere) {
    // Page y 120 falls inside the field, which spans 100 to 140.
    tapAt({100, 64 + 120});
    ASSERT_TRUE(waitFor([&] { return evaluate("document.activeElement.id") == "f"; }));
    EXPECT_TRUE(input.handle(text("张三丰")));
    ASSERT_TRUE(fieldShows("张三丰"));
    InputEvent backspace;
    backspace.kind = InputEvent::Kind::Key;
    backspace.key = EditingKey::Backspace;
    EXPECT_TRUE(input.handle(backspace));
    EXPECT_TRUE(fieldShows("张三"));

    // A finger on the native title bar takes the keyboard from the page.
    tapAt({100, 30});
    // y 30 lies in the title bar (0 to 64), so the keyboard no longer has a page and the text goes
    // unhandled.
    EXPECT_FALSE(input.handle(text("x")));
    EXPECT_TRUE(fieldShows("张三"));
}

TEST_F(DeviceInputWebTest, WheelScrollsThePageInsideItsDocumentNotchAfterNotch) {
    InputEvent wheel;
    wheel.kind = InputEvent::Kind::Wheel;
    wheel.point = {187, 300};
    // Two notches in a row, the second before the page has reported the first.
    wheel.delta = {0, 100};
    EXPECT_TRUE(input.handle(wheel));
    EXPECT_TRUE(input.handle(wheel));
    // Two notches of 100 each must add up to 200 even though the second is sent before the first
    // is reported.
    ASSERT_TRUE(waitFor([&] { return page->contentOffset().y == 200; })) << page->contentOffset().y;

    wheel.delta = {0, -500};
    EXPECT_TRUE(input.handle(wheel));
    // Going back 500 from 200 stops at the top, 0.
    ASSERT_TRUE(waitFor([&] { return page->contentOffset().y == 0; })) << page->contentOffset().y;
    // At the top there is nothing left to scroll, so the wheel event is not handled.
    EXPECT_FALSE(input.handle(wheel)) << "already at the top";
}

}  // namespace
}  // namespace desktop
