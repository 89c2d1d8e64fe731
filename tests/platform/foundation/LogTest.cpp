/*
 * Checks logging: secret keys masked in forms and JSON replies, the byte cap on a line with its
 * size note, lines kept whole across threads, and console lines stamped with time and level.
 * LogTest sends every line to a sink that appends to lines. The LogConsole tests instead take over
 * standard error through ConsoleCapture, which also sets verbosity. Both put the earlier state
 * back when they finish.
 */
#include "platform/foundation/Log.h"
#include "platform/foundation/LogStream.h"
#include "platform/foundation/JsonValue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <functional>
#include <optional>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The sink captures this, so TearDown must clear it before the fixture is destroyed.
        // Otherwise a later line would be appended to a destroyed vector.
        ns::setLogSinkForTesting([this](std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override { ns::setLogSinkForTesting(nullptr); }

    std::vector<std::string> lines;
};

TEST_F(LogTest, FormsMaskTokensAndPasswordHashes) {
    // Keys are matched without regard to case, on names containing token, password or pwd. So
    // newPwd, oldPassword and Access_TOKEN are masked, while route and phone stay.
    const std::map<std::string, std::string> form = {
        {"route", "user/login"},   {"phone", "13800138000"},
        {"token", "tok-1"},        {"password", "e14fcd72fc01736928c70c08a0328de5"},
        {"newPwd", "hash-2"},      {"oldPassword", "hash-3"},
        {"Access_TOKEN", "tok-4"},
    };
    ns::logForm("request", form);

    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    for (const char* secret :
         {"tok-1", "e14fcd72fc01736928c70c08a0328de5", "hash-2", "hash-3", "tok-4"}) {
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    // The line is the label, a space, then the form as JSON: substr(8) skips "request ".
    ASSERT_EQ(line.rfind("request ", 0), 0u) << line;
    const json logged = json::parse(line.substr(8));
    EXPECT_EQ(logged["route"], "user/login");
    EXPECT_EQ(logged["phone"], "13800138000");
    for (const char* key : {"token", "password", "newPwd", "oldPassword", "Access_TOKEN"}) {
        EXPECT_EQ(logged[key], "***") << key;
    }
}

TEST_F(LogTest, RepliesMaskSecretsAtAnyDepth) {
    // The refresh_token value is an object, and it is replaced whole by "***", not searched
    // inside.
    const std::string body = R"({
        "resCode": "0000", "resMsg": "登录成功",
        "data": {"token": "tok-1", "user_name": "13800138000",
                 "session": {"refresh_token": {"value": "tok-2"}},
                 "devices": [{"token": "tok-3", "name": "phone"}],
                 "password": "hash-1"}})";
    ns::logReply("reply", body);

    ASSERT_EQ(lines.size(), 1u);
    for (const char* secret : {"tok-1", "tok-2", "tok-3", "hash-1"}) {
        EXPECT_EQ(lines[0].find(secret), std::string::npos) << lines[0];
    }
    // The JSON starts after the first space, which ends the label.
    const json logged = json::parse(lines[0].substr(lines[0].find(' ') + 1));
    EXPECT_EQ(logged["resMsg"], "登录成功");
    EXPECT_EQ(logged["data"]["user_name"], "13800138000");
    EXPECT_EQ(logged["data"]["token"], "***");
    EXPECT_EQ(logged["data"]["session"]["refresh_token"], "***");
    EXPECT_EQ(logged["data"]["devices"][0], json({{"token", "***"}, {"name", "phone"}}));
    EXPECT_EQ(logged["data"]["password"], "***");
}

TEST_F(LogTest, BodiesThatAreNotJsonAreOnlyMeasured) {
    // Text that is not JSON could hold anything, so only its length is logged: "token=tok-1&x=1"
    // is 15 bytes.
    EXPECT_EQ(ns::redactReply("token=tok-1&x=1"), "<15 bytes, not JSON>");
    EXPECT_EQ(ns::redactReply(""), "<0 bytes, not JSON>");
    EXPECT_EQ(ns::redactReply(R"({"token":"tok-1")"), "<16 bytes, not JSON>");
    // A JSON top level other than an object is still JSON and still masked.
    EXPECT_EQ(ns::redactReply(R"([{"token":"tok-1"},2])"), R"([{"token":"***"},2])");
}

// Replies are redacted while they are read, never parsed whole. What comes out reads back as
// the parsed reply with its secrets masked; text in the library's own form comes out byte for
// byte as the library would write it masked, and so does a reply already decoded.
TEST_F(LogTest, RepliesAreRedactedAsTheParsedReplyWouldBeWhetherFromTextOrDecoded) {
    // Inside the envelope's object: 256 levels in all is the most that reads.
    const std::string nested = std::string(255, '[') + std::string(255, ']');
    // Inside the envelope's object this reaches 257 levels, one past the most that reads.
    const std::string tooDeep = std::string(256, '[') + std::string(256, ']');
    // The cases cover escapes and control characters, key order, number forms, non-object data and
    // top levels, surrounding whitespace, both sides of the depth limit, trailing text or comma,
    // invalid UTF-8, and empty input.
    const std::vector<std::string> bodies = {
        R"({"resCode":"0000","resMsg":"成功","data":{"list":[{"id":1,"title":"长\"引号\"\\斜杠\n换行\t\u0001\u001f\u007f"}]}})",
        R"({"data":{"token":{"deep":[1,2,{"x":"y"}]},"after":[true,false,null]},"b":1,"a":0})",
        R"({"Token":[1,[2,[3]]],"userPWD":{"a":{}},"x":[],"y":{},"secretive":"s","z":"last"})",
        R"({"numbers":[0,-1,18446744073709551615,-9223372036854775808,1.5,1e300,-0.0,2.50,1E2]})",
        R"({"data":"not an object","resCode":"1001","token":"t"})",
        R"({"data":{},"resCode":"0000"})",
        R"({"escapes in keys\"\\\n":"v","\u00e9":"é","😀":"\ud83d\ude00"})",
        R"([{"password":"p"},"token",3])",
        R"("just text")",
        "  \n{\"a\" : [ 1 , 2 ] }\n ",
        "{\"data\":" + nested + "}",
        "{\"data\":" + tooDeep + "}",
        R"({"a":1}x)",
        R"({"a":1,})",
        "{\"bad\":\"\xff\"}",
        "",
    };
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.substr(0, 80));
        // Parsing without exceptions yields a discarded value on failure, which serves as the
        // reference for not JSON.
        const json parsed = json::parse(body, nullptr, false);
        std::optional<json> masked;
        if (!parsed.is_discarded()) {
            masked = parsed;
            bool tooDeep = false;
            // The reference masker lowercases each key. Any key containing token, password, pwd or
            // secret has its whole value replaced, so "Token", "userPWD" and "secretive" are
            // masked. Other values are searched. Depth counts containers from 1 at the top, and
            // any container past 256 makes the reply count as not JSON.
            std::function<void(json&, int)> mask = [&](json& value, int depth) {
                if (value.is_structured() && depth > 256) tooDeep = true;
                if (value.is_object()) {
                    for (auto& [key, member] : value.items()) {
                        std::string lower = key;
                        for (auto& c : lower)
                            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                        const bool secret = lower.find("token") != std::string::npos ||
                                            lower.find("password") != std::string::npos ||
                                            lower.find("pwd") != std::string::npos ||
                                            lower.find("secret") != std::string::npos;
                        if (secret) {
                            member = "***";
                        } else {
                            mask(member, depth + 1);
                        }
                    }
                } else if (value.is_array()) {
                    for (auto& element : value)
                        mask(element, depth + 1);
                }
            };
            // For {"data": 255 brackets}, the object is level 1 and the arrays reach level 256, so
            // it passes. With 256 brackets the last one is level 257 and it fails.
            mask(*masked, 1);
            if (tooDeep) masked.reset();
        }
        const std::string notJson = "<" + std::to_string(body.size()) + " bytes, not JSON>";

        const std::string redacted = ns::redactReply(body);
        if (!masked) {
            EXPECT_EQ(redacted, notJson);
        } else {
            // Arbitrary text may differ in spacing from the output, so it is compared after
            // reading back. Text in the library's own dump form must match byte for byte.
            EXPECT_EQ(json::parse(redacted, nullptr, false), *masked) << redacted;
            EXPECT_EQ(ns::redactReply(parsed.dump()), masked->dump());
        }

        lines.clear();
        ns::logReply("reply", body);
        const ns::Reply reply = ns::decodeReply(body);
        // A decoded reply is logged only when decoding succeeded. It must come out as the masked
        // dump, so root and data together reproduce the parsed reply.
        if (reply.decoded) ns::logReply("reply", reply);
        ASSERT_EQ(lines.size(), reply.decoded ? 2u : 1u);
        EXPECT_EQ(lines[0], "reply " + (masked ? redacted : notJson));
        if (reply.decoded) {
            EXPECT_EQ(lines[1], "reply " + masked->dump()) << "decoded";
        }
    }
}

// A reply far longer than a line is cut as any line is. Logged from its text, it is read only
// as far as the line goes, and the note gives the size of the line with the reply as received;
// decoded, the note gives the size of the whole redacted line.
TEST_F(LogTest, AnOverlongReplyIsCutAndReadOnlyAsFarAsTheLineGoes) {
    json list = json::array();
    // 2,000 entries, each with a token, make the body far longer than the cap allows.
    for (int i = 0; i < 2'000; ++i)
        list.push_back({{"title", "条目" + std::to_string(i)}, {"token", "tok-" + std::to_string(i)}});
    const std::string body = json{{"resCode", "0000"}, {"data", {{"list", list}}}}.dump();
    const std::string whole = "start " + ns::redactReply(body);
    ASSERT_GT(whole.size(), ns::kMaxLogLineBytes);
    // Logging the fully redacted text plainly gives the reference cut and the note for the whole
    // line.
    ns::log(whole);
    // From text, the kept part matches the reference cut. The note gives the size as received: 6
    // bytes for "start " plus the body.
    ns::logReply("start", body);
    // Past the cut it is not even JSON: nobody reads that far.
    ns::logReply("start", body + "} not JSON");
    // Dumped in key order, "data" comes before "resCode". The prefix differs, but the redacted
    // size, and so the note, is the same.
    ns::logReply("start", ns::decodeReply(body));
    ASSERT_EQ(lines.size(), 4u);
    const std::string wholeNote = "… (" + std::to_string(whole.size()) + " bytes)";
    ASSERT_TRUE(lines[0].ends_with(wholeNote)) << lines[0];
    const std::string kept = lines[0].substr(0, lines[0].size() - wholeNote.size());
    const std::string receivedNote = "… (" + std::to_string(6 + body.size()) + " bytes)";
    EXPECT_EQ(lines[1], kept + receivedNote);
    EXPECT_EQ(lines[2], kept + "… (" + std::to_string(6 + body.size() + 10) + " bytes)");
    // Decoded, the members come in key order: another cut of a line of the same size.
    EXPECT_TRUE(lines[3].ends_with(wholeNote)) << lines[3];
    EXPECT_LE(lines[3].size(), ns::kMaxLogLineBytes + wholeNote.size());
    // No token value survives in any of the cut lines.
    for (const auto& line : lines)
        EXPECT_EQ(line.find("tok-"), std::string::npos);
}

TEST_F(LogTest, AnOverlongLineIsCutOnACharacterWithItsFullSizeNoted) {
    // Three-byte characters, so that the cut falls inside one unless it is placed with care.
    const std::string message(3'000'000, 'x');
    // 10,000 characters of three bytes each, plus the 2-byte "a ", give the 30,002 bytes in the
    // note.
    const std::string chinese = [] {
        std::string text;
        for (int i = 0; i < 10'000; ++i)
            text += "长";
        return text;
    }();
    ns::log(message);
    ns::log("a " + chinese);
    ns::log(std::string(ns::kMaxLogLineBytes, 'y'));

    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(ns::kMaxLogLineBytes, 'x') + "… (3000000 bytes)");
    const std::string suffix = "… (30002 bytes)";
    ASSERT_TRUE(lines[1].ends_with(suffix)) << lines[1].substr(lines[1].size() - 40);
    const std::string kept = lines[1].substr(0, lines[1].size() - suffix.size());
    EXPECT_LE(kept.size(), ns::kMaxLogLineBytes);
    // The cut backs off to the start of a character it would split, so it loses at most 2 bytes
    // below the cap.
    EXPECT_GT(kept.size(), ns::kMaxLogLineBytes - 3);
    EXPECT_EQ(kept, ("a " + chinese).substr(0, kept.size()));
    // After the 2-byte prefix every character is three bytes, so a clean cut leaves a multiple of
    // 3.
    EXPECT_EQ((kept.size() - 2) % 3, 0u) << "cut inside a character";
    // The cut applies only past the cap, so a line at exactly the cap gets no note.
    EXPECT_EQ(lines[2], std::string(ns::kMaxLogLineBytes, 'y')) << "a line at the cap is whole";
}

TEST_F(LogTest, LinesFromManyThreadsArriveWhole) {
    // Each line, "thread N", is 8 bytes, so lines that mixed together would change both the count
    // and the lengths.
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                ns::log("thread " + std::to_string(t));
        });
    }
    for (auto& thread : threads)
        thread.join();

    ASSERT_EQ(lines.size(), size_t{kThreads * kLines});
    for (const auto& line : lines)
        EXPECT_EQ(line.size(), 8u) << line;
}

// What reaches standard error while it lives, with the verbosity it was given; both are put
// back when it goes.
class ConsoleCapture {
  public:
    // Verbosity is saved before it is set, and standard error's buffer is swapped. The destructor
    // puts both back.
    explicit ConsoleCapture(bool verbose) : wasVerbose_(ns::logIsVerbose()) {
        ns::setLogVerbose(verbose);
        previous_ = std::cerr.rdbuf(written_.rdbuf());
    }
    ~ConsoleCapture() {
        std::cerr.rdbuf(previous_);
        ns::setLogVerbose(wasVerbose_);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // getline drops the final newline, so a trailing newline adds no empty entry.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(written_.str());
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }

  private:
    bool wasVerbose_;
    std::ostringstream written_;
    std::streambuf* previous_ = nullptr;
};

// "21:47:02.123 [level] " and the text.
testing::AssertionResult isLogLine(const std::string& line, const std::string& level,
                                   const std::string& text) {
    // The groups are hour, minute, second, level and text. Seconds may reach 60, which allows a
    // leap second.
    static const std::regex form(R"((\d\d):(\d\d):(\d\d)\.\d{3} \[([a-z]+)\] (.*))");
    std::smatch parts;
    if (!std::regex_match(line, parts, form)) return testing::AssertionFailure() << line;
    if (std::stoi(parts[1]) > 23 || std::stoi(parts[2]) > 59 || std::stoi(parts[3]) > 60)
        return testing::AssertionFailure() << "no time of day: " << line;
    if (parts[4] != level || parts[5] != text) return testing::AssertionFailure() << line;
    return testing::AssertionSuccess();
}

TEST(LogConsole, EveryLineCarriesTheTimeAndItsLevelAndDebugLinesOnlyWhenAsked) {
    // Both settings are run. The debug line is expected only when verbose.
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        std::vector<std::string> lines;
        {
            ConsoleCapture console(verbose);
            ns::log("plain");
            ns::log(ns::LogLevel::Debug, "for a developer");
            ns::log(ns::LogLevel::Warning, "odd");
            ns::log(ns::LogLevel::Error, "bad");
            // A message of several lines, as a screen's description: no line leaves bare.
            ns::log(ns::LogLevel::Info, "first\n  second\n");
            // Lines are read before the capture goes out of scope, because destroying it restores
            // standard error.
            lines = console.lines();
        }
        std::vector<std::pair<std::string, std::string>> expected = {{"info", "plain"}};
        if (verbose) expected.emplace_back("debug", "for a developer");
        expected.insert(
            expected.end(),
            {{"warning", "odd"}, {"error", "bad"}, {"info", "first"}, {"info", "  second"}});
        ASSERT_EQ(lines.size(), expected.size());
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(isLogLine(lines[i], expected[i].first, expected[i].second));
    }
}

TEST(LogConsole, AStreamLogsEachLineItIsGiven) {
    std::vector<std::string> lines;
    {
        ConsoleCapture console(false);
        {
            ns::LogStream stream(ns::LogLevel::Warning);
            // A line is logged at each newline: "\n\n" gives an empty line, std::endl ends "two",
            // and the text left over is logged when the stream is destroyed.
            stream << "one " << 1 << "\n\n"
                   << "two" << std::endl
                   << "left over";
        }
        // This is read after the stream's scope has closed, so the leftover line has already been
        // written.
        lines = console.lines();
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(isLogLine(lines[0], "warning", "one 1"));
    EXPECT_TRUE(isLogLine(lines[1], "warning", ""));
    EXPECT_TRUE(isLogLine(lines[2], "warning", "two"));
    EXPECT_TRUE(isLogLine(lines[3], "warning", "left over"));
}

}  // namespace
