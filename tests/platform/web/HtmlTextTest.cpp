#include "platform/ui/WebView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/RunLoop.h"

namespace ui {
namespace {

struct HtmlCase {
    const char* name;
    std::string html;
    std::string text;
};

class WebViewTextTest : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(WebViewTextTest, ReadableTextOfThePage) {
    EXPECT_EQ(textOfHtml(GetParam().html), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, WebViewTextTest,
    ::testing::Values(
        HtmlCase{"TagsGoWhitespaceCollapses", "<p>用户  <b>协议</b>\n 第一条</p>",
                 "用户 协议 第一条"},
        HtmlCase{"BlocksOnTheirOwnLines", "<h1>标题</h1><p>一</p><div>二<br>三</div>",
                 "标题\n一\n二\n三"},
        HtmlCase{"ScriptsStylesAndHeadAreNotText",
                 "<html><head><title>T</title><style>p{}</style></head><body><script>var a = "
                 "'<p>';</script>正文<!-- 注释 --></body></html>",
                 "正文"},
        HtmlCase{"EntitiesDecode", "a &amp; b &lt;c&gt; &#20013;&#x6587; &unknown; &",
                 "a & b <c> 中文 &unknown; &"}),
    [](const ::testing::TestParamInfo<HtmlCase>& info) { return std::string(info.param.name); });

TEST(WebViewTest, RemembersWhatItWasAskedToLoad) {
    ns::RunLoop::main().useManualClock();
    auto web = WebView::initWithFrame({0, 64, 375, 603});

    web->loadHTMLString("<p>协议</p>", "");
    EXPECT_EQ(web->loadedHTML(), "<p>协议</p>");
    EXPECT_EQ(web->documentText(), "协议");
    EXPECT_EQ(web->lastRequestURL(), "");

    web->loadRequest("http://127.0.0.1:8080/news/1.html");
    EXPECT_EQ(web->lastRequestURL(), "http://127.0.0.1:8080/news/1.html");
    EXPECT_EQ(web->loadedHTML(), "");

    const auto file = std::filesystem::temp_directory_path() / "uiviews-web-page.html";
    std::ofstream(file) << "<p>本地</p>";
    web->loadFile(file);
    EXPECT_EQ(web->lastRequestURL(), "file://" + file.string());
    EXPECT_EQ(web->documentText(), "本地");
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace ui
