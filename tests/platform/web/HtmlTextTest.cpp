/*
 * Checks textOfHtml, which turns HTML into readable text, against a table of cases: tags dropped
 * and whitespace collapsed, block elements on their own lines, head, style and script content
 * skipped, and character references decoded while unknown or bare ones stay as written.
 */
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

// Parameterised by HtmlCase; each case's name becomes its instance name.
class WebViewTextTest : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(WebViewTextTest, ReadableTextOfThePage) {
    EXPECT_EQ(textOfHtml(GetParam().html), GetParam().text);
}

// In the last case, references to zero, a lone surrogate or a value past the Unicode maximum
// 0x10FFFF each become U+FFFD.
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
                 "a & b <c> 中文 &unknown; &"},
        HtmlCase{"ReferencesToNoCharacterBecomeReplacements",
                 "&#x1F600;&#0;&#xD800;&#1114112;", "😀\uFFFD\uFFFD\uFFFD"}),
    [](const ::testing::TestParamInfo<HtmlCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui
