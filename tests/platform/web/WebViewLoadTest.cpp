#include <gtest/gtest.h>

#include "tests/platform/web/WebTestSupport.h"

namespace webtest {
namespace {

TEST_F(WebViewTest, ServerPageFinishesWithItsHeightAndText) {
    auto view = makeWebView();
    const std::string url = servePage(
        "/page.html",
        "<html><body style='margin:10px'><p>你好</p>"
        "<div style='height:2000px;background:#00ff00'></div></body></html>");
    ASSERT_TRUE(loadAndWait(*view, url));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(view->contentHeight(), 2055);
    EXPECT_NE(view->documentText().find("你好"), std::string::npos);
}

}  // namespace
}  // namespace webtest
