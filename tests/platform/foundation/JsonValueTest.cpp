/*
 * Checks the forgiving JSON readers, which fetch a member and fall back to nullopt, 0 or an empty
 * container, instead of failing, when the member is missing or of another kind. It also covers
 * decodeObject, the reply envelope read by decodeReply (resCode, resMsg, data), leaving named data
 * members unbuilt, and the nesting limit shared with parseJson and redactReply. Most tests loop
 * over a table of cases and tag each failure with its input.
 */
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
// The integer readers saturate at these bounds instead of wrapping.
constexpr long long kMax = std::numeric_limits<long long>::max();
constexpr long long kMin = std::numeric_limits<long long>::min();

TEST(JsonValue, ReadsEveryKindOfValueAsText) {
    // Numbers become text in their shortest form: 2.0 reads "2", 1e21 reads "1e+21", and integers
    // above the long long range stay exact. Booleans read "1" and "0". Null, containers and an
    // absent member give nullopt.
    const struct {
        const char* member;  // JSON text of the value under "v"; nullptr: no "v" at all
        std::optional<std::string> text;
    } cases[] = {
        {R"("abc")", "abc"},
        {R"("")", ""},
        {R"("中文")", "中文"},
        {"42", "42"},
        {"-7", "-7"},
        {"18446744073709551615", "18446744073709551615"},
        {"3.5", "3.5"},
        {"0.1", "0.1"},
        {"2.0", "2"},
        {"-0.25", "-0.25"},
        {"1e21", "1e+21"},
        {"true", "1"},
        {"false", "0"},
        {"null", std::nullopt},
        {"{}", std::nullopt},
        {"[1]", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        // The absent case parses to {}, so it goes through the same member lookup as the rest.
        const json object = json::parse(c.member ? std::string(R"({"v":)") + c.member + "}" : "{}");
        EXPECT_EQ(ns::textValue(object, "v"), c.text) << (c.member ? c.member : "(absent)");
    }
}

TEST(JsonValue, MembersOfSomethingOtherThanAnObjectAreAbsent) {
    // None of these has members, even the array holding "v", so each reader returns its empty
    // value.
    for (const json& receiver : {json::array({"v"}), json("v"), json(nullptr), json(3)}) {
        EXPECT_EQ(ns::textValue(receiver, "v"), std::nullopt) << receiver;
        EXPECT_EQ(ns::integerValue(receiver, "v"), 0) << receiver;
        EXPECT_TRUE(ns::objectValue(receiver, "v").empty()) << receiver;
        EXPECT_TRUE(ns::arrayValue(receiver, "v").empty()) << receiver;
    }
}

TEST(JsonValue, IntegerValueOfTextFollowsThePlatform) {
    // The cases trace the rule: skip leading whitespace, take one optional sign, then decimal
    // digits up to the first other character. So "3.9" gives 3, "1e5" gives 1, "0x10" stops at x
    // and gives 0, and "- 5" has no digit right after its sign and gives 0. Overflow clamps, so
    // "9223372036854775808" gives kMax.
    const struct {
        std::string text;
        long long value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"42", 42},
        {"03", 3},
        {"3.9", 3},
        {"-3.9", -3},
        {" 12abc", 12},
        {"\t\n 7", 7},
        {"+8", 8},
        {"-", 0},
        {"- 5", 0},
        {"1 2", 1},
        {"1e5", 1},
        {"0x10", 0},
        {"9223372036854775807", kMax},
        {"9223372036854775808", kMax},
        {"99999999999999999999999", kMax},
        {"-9223372036854775808", kMin},
        {"-99999999999999999999999", kMin},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ns::integerValue(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(JsonValue, IntegerValueOfEachKindOfValue) {
    const struct {
        json value;
        long long expected;
    } cases[] = {
        {"3.9", 3},
        {" 15 apples", 15},
        {12, 12},
        {-12, -12},
        {18446744073709551615ull, kMax},
        {3.9, 3},
        {-3.9, -3},
        {1e30, kMax},
        {-1e30, kMin},
        {true, 1},
        {false, 0},
        {nullptr, 0},
        {json::array({1}), 0},
        {json::object({{"a", 1}}), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ns::integerValue(c.value), c.expected) << c.value;
        // Each value is also read as member "k", to show the member reader and the value reader
        // agree.
        EXPECT_EQ(ns::integerValue(json{{"k", c.value}}, "k"), c.expected) << c.value;
    }
    EXPECT_EQ(ns::integerValue(json{{"k", 5}}, "missing"), 0);
}

TEST(JsonValue, NestedValuesOfTheWrongKindReadAsEmpty) {
    // "list" is an object and "data" an array, so each is the wrong kind for its reader.
    const json reply =
        json::parse(R"({"list":{"a":1},"data":[1,2],"page":{"n":1},"rows":[{"id":"1"}]})");
    // The wrong kind reads as an empty container of the kind asked for, not as null.
    EXPECT_TRUE(ns::arrayValue(reply, "list").is_array());
    EXPECT_TRUE(ns::arrayValue(reply, "list").empty());
    EXPECT_TRUE(ns::objectValue(reply, "data").is_object());
    EXPECT_TRUE(ns::objectValue(reply, "data").empty());
    EXPECT_EQ(ns::objectValue(reply, "page"), json({{"n", 1}}));
    EXPECT_EQ(ns::arrayValue(reply, "rows").size(), 1u);
}

TEST(JsonValue, DecodeObjectRejectsEverythingButAnObject) {
    for (const char* body :
         {"", "garbage", "[1,2]", R"("0000")", "42", "null", R"({"a":)", "{\"a\":\"\xFF\"}"}) {
        EXPECT_EQ(ns::decodeObject(body), std::nullopt) << body;
    }
    EXPECT_EQ(ns::decodeObject(R"( {"a": [1]} )"), json({{"a", {1}}}));
}

TEST(JsonValue, DecodeReplyReadsTheEnvelope) {
    // Success needs resCode to be exactly the string "0000": the number 0, "0" and " 0000" all
    // fail. A numeric resMsg reads as text, so 7 gives "7". Data that is absent, null or an array
    // reads as an empty object. A top-level array, HTML or an empty body is not decoded.
    const struct {
        const char* body;
        bool decoded;
        bool success;
        std::optional<std::string> resMsg;
        json data;
    } cases[] = {
        {R"({"resCode":"0000","resMsg":"成功","data":{"token":"t"}})",
         true,
         true,
         "成功",
         {{"token", "t"}}},
        {R"({"resCode":"0000"})", true, true, std::nullopt, json::object()},
        {R"({"resCode":"0000","data":[1,2]})", true, true, std::nullopt, json::object()},
        {R"({"resCode":"0000","data":null})", true, true, std::nullopt, json::object()},
        {R"({"resCode":"1001","resMsg":"密码错误","data":{}})", true, false, "密码错误",
         json::object()},
        {R"({"resCode":0,"resMsg":"zero"})", true, false, "zero", json::object()},
        {R"({"resCode":"0","resMsg":7})", true, false, "7", json::object()},
        {R"({"resCode":" 0000"})", true, false, std::nullopt, json::object()},
        {R"({"resMsg":"no code"})", true, false, "no code", json::object()},
        {R"([{"resCode":"0000"}])", false, false, std::nullopt, json::object()},
        {"<html>502</html>", false, false, std::nullopt, json::object()},
        {"", false, false, std::nullopt, json::object()},
    };
    for (const auto& c : cases) {
        const ns::Reply reply = ns::decodeReply(c.body);
        EXPECT_EQ(reply.decoded, c.decoded) << c.body;
        EXPECT_EQ(reply.success, c.success) << c.body;
        EXPECT_EQ(reply.resMsg, c.resMsg) << c.body;
        // Root and data are dereferenced even when decoding fails, so decodeReply returns both in
        // every case, with root an object.
        EXPECT_EQ(*reply.data, c.data) << c.body;
        EXPECT_TRUE(reply.root->is_object()) << c.body;
        if (c.decoded) {
            // Root and data together are the object as it came.
            json whole = *reply.root;
            // This rebuilds the parsed body only if root keeps every member that was not moved
            // into data.
            if (reply.hasData) whole["data"] = *reply.data;
            EXPECT_EQ(whole, json::parse(c.body)) << c.body;
        }
    }
}

// Long members of "data" can be left unbuilt. Everything else reads as a whole decode reads it,
// and a text is refused exactly when the whole decode refuses it, however bad the part left out.
TEST(JsonValue, DecodeReplyCanLeaveMembersOfDataUnbuilt) {
    // Nested 300 deep inside a member that is left out, so skipping a member cannot get past the
    // checks the whole decode makes.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const std::vector<std::string> bodies = {
        R"({"resCode":"0000","data":{"consultVersion":"2","consult":[{"a":1},{"b":{"consult":[1]}}],)"
        R"("index":{"x":1},"userinfo":{"consult":"kept"},"notice":5},"consult":"kept at the top"})",
        // A container inside "data" before and after the members left out.
        R"({"data":{"a":{"b":{"c":[{}]}},"consult":[1,[2]],"z":{"index":"kept"},"index":null},"resCode":"0000"})",
        R"({"data":[{"consult":1}],"resCode":"0000"})",
        R"({"data":{"consult":[1,}},"resCode":"0000"})",
        R"({"data":{"consult":"\ud800"},"resCode":"0000"})",
        R"({"data":{"consult":)" + deep + R"(},"resCode":"0000"})",
        R"({"data":{"consult":[]}} trailing)",
        R"({"data":{"consult":[]},"resCode":"0000","other":{"data":{"consult":"kept"}}})",
    };
    // Only members of "data" itself with these names are dropped. The same names at the top level,
    // or deeper inside other members (userinfo, z, other), are kept.
    const std::array<std::string_view, 3> leftOut = {"consult", "index", "notice"};
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.substr(0, 100));
        const ns::Reply whole = ns::decodeReply(body);
        const ns::Reply light = ns::decodeReply(body, leftOut);
        // ASSERT stops the case here, so no data is compared after a decode mismatch.
        ASSERT_EQ(light.decoded, whole.decoded);
        EXPECT_EQ(light.success, whole.success);
        EXPECT_EQ(light.hasData, whole.hasData);
        EXPECT_EQ(*light.root, *whole.root);
        // The whole decode's data is always an object, so erasing by key is valid even when no
        // name matches.
        json expected = *whole.data;
        for (auto name : leftOut)
            expected.erase(std::string(name));
        EXPECT_EQ(*light.data, expected);
    }
}

// "data" nested `levels` deep in lists, wrapped in an accepted envelope.
std::string nestedReply(size_t levels) {
    // Two levels, for example, give {"resCode":"0000","resMsg":"ok","data":{"list":[[]]}}.
    return R"({"resCode":"0000","resMsg":"ok","data":{"list":)" + std::string(levels, '[') +
           std::string(levels, ']') + "}}";
}

TEST(JsonValue, RepliesNestedPastTheLimitAreUndecodableAndNeverWalked) {
    const struct {
        // levels counts brackets only. The envelope and "data" add two more, so kMaxJsonDepth - 2
        // reaches the limit exactly and one more passes it. The cases with thousands and a million
        // levels must return a result, not run out of stack.
        size_t levels;
        bool decoded;
    } cases[] = {
        // The envelope and "data" take two levels of the limit.
        {ns::kMaxJsonDepth - 2, true},
        {ns::kMaxJsonDepth - 1, false},
        {8'000, false},
        {1'000'000, false},
    };
    for (const auto& c : cases) {
        const std::string body = nestedReply(c.levels);
        const ns::Reply reply = ns::decodeReply(body);
        EXPECT_EQ(reply.decoded, c.decoded) << c.levels;
        // Every case carries resCode "0000", so success fails only when decoding does.
        EXPECT_EQ(reply.success, c.decoded) << c.levels;
        EXPECT_EQ(ns::parseJson(body).has_value(), c.decoded) << c.levels;
        // The log's masked copy walks the tree: refused too, by size only.
        if (!c.decoded) {
            // A body past the limit is logged by its size alone, as for text that is not JSON.
            EXPECT_EQ(ns::redactReply(body), "<" + std::to_string(body.size()) + " bytes, not JSON>");
        }
    }
}

}  // namespace
