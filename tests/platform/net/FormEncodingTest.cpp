/*
 * Tests the form-encoding helpers. percentEscape keeps unreserved characters plus '/' and '?' and
 * writes every other byte as %XX in upper-case hex, UTF-8 bytes one by one. formBody joins the
 * escaped pairs with '&' in the map's key order. decodeForm reads such a body back into a map.
 */
#include "platform/net/FormEncoding.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(FormEncoding, EscapesEverythingButUnreservedCharactersSlashAndQuestionMark) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    const Case cases[] = {
        {"AZaz09-._~/?", "AZaz09-._~/?"},
        {"a b", "a%20b"},
        {"a&b=c", "a%26b%3Dc"},
        {"+%#", "%2B%25%23"},
        {"中国", "%E4%B8%AD%E5%9B%BD"},
        {std::string("\0\xff", 2), "%00%FF"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(net::percentEscape(c.text), c.escaped) << c.text;
    }
}

// std::map orders keys by byte value, so upper-case "Zeta" comes before "appid", and its empty
// value still writes "Zeta=".
TEST(FormEncoding, BodyListsPairsInAscendingKeyOrderWithKeysAndValuesEscaped) {
    std::map<std::string, std::string> form = {
        {"token", "a/b?c~d"}, {"route", "user/login"}, {"appid", "1"}, {"nick name", "小 明&x=y"},
        {"Zeta", ""},
    };
    EXPECT_EQ(net::formBody(form),
              "Zeta=&appid=1&nick%20name=%E5%B0%8F%20%E6%98%8E%26x%3Dy&route=user/login"
              "&token=a/b?c~d");
    EXPECT_EQ(net::formBody({}), "");
}

TEST(FormEncoding, DecodingReadsBackWhatTheBodyCarries) {
    std::map<std::string, std::string> form = {
        {"route", "trade/consult"}, {"text", "空格 & = / ? ~ + %"}, {"empty", ""}};
    EXPECT_EQ(net::decodeForm(net::formBody(form)), form);
}

// A '+' becomes a blank, and a bad or short escape stays literal. A key with no '=' gets an empty
// value, an empty pair between "&&" is skipped, and lower-case hex still decodes.
TEST(FormEncoding, DecodingTakesPlusAsBlankAndKeepsMalformedEscapes) {
    EXPECT_EQ(net::decodeForm("a=x+y&b=%zz&c=%4&flag&&d=%e4%b8%ad"),
              (std::map<std::string, std::string>{
                  {"a", "x y"}, {"b", "%zz"}, {"c", "%4"}, {"flag", ""}, {"d", "中"}}));
}

}  // namespace
