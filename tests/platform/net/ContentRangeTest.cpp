/*
 * Checks three helpers of the HTTP client, each against a table of inputs. parseContentRange reads
 * the first byte and the optional total from a Content-Range value. replyStartsAt decides, from a
 * status and a Content-Range, whether a reply begins at the offset that was asked for.
 * HttpResponse::contentLength reads a Content-Length header as an unsigned count. Each row is
 * checked on its own, and a failing row prints the input that failed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/net/HttpClient.h"

namespace {

TEST(ContentRange, ReadsTheFirstByteAndTheTotalOfARangedReply) {
    struct Case {
        const char* value;
        std::optional<net::ContentRange> range;
    };
    // A row with a first byte but no readable total still parses and keeps its start: "bytes
    // 10-19/12x" gives {10, nullopt}. A start one past UINT64_MAX, a sign or letter before the
    // start, or a number with no '-' after it gives nothing.
    const Case cases[] = {
        {"bytes 0-99/1000", net::ContentRange{0, 1000}},
        {"bytes 500-999/1000", net::ContentRange{500, 1000}},
        {" bytes  7-8/9 ", net::ContentRange{7, 9}},
        {"bytes 18446744073709551615-18446744073709551615/18446744073709551615",
         net::ContentRange{UINT64_MAX, UINT64_MAX}},
        // The total may be left open, or be no number: the range still says where it starts.
        {"bytes 10-19/*", net::ContentRange{10, std::nullopt}},
        {"bytes 10-19/", net::ContentRange{10, std::nullopt}},
        {"bytes 10-19/12x", net::ContentRange{10, std::nullopt}},
        {"bytes 10-19", net::ContentRange{10, std::nullopt}},
        {"bytes 10-", net::ContentRange{10, std::nullopt}},
        // No first byte, or a number not followed by its '-': nothing to go by.
        {"bytes */1000", std::nullopt},
        {"bytes 10/1000", std::nullopt},
        {"bytes 10", std::nullopt},
        {"bytes -5-9/10", std::nullopt},
        {"bytes +5-9/10", std::nullopt},
        {"bytes x5-9/10", std::nullopt},
        {"bytes 18446744073709551616-1/2", std::nullopt},
        {"0-99/1000", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // The value is printed in quotes, so blanks at either end of a failing row stay visible.
        EXPECT_EQ(net::parseContentRange(c.value), c.range) << '"' << c.value << '"';
    }
}

TEST(ContentRange, AReplyStartsWhereAskedOnlyAsA206FromThereOrAWhole200From0) {
    struct Case {
        long status;
        std::optional<std::string> contentRange;
        uint64_t offset;
        bool startsThere;
    };
    // A 206 counts only when its Content-Range starts at the offset, so 0-99 asked from 100 fails.
    // A 200 counts only from offset 0, whatever Content-Range it carries. No other status ever
    // counts.
    const Case cases[] = {
        {206, "bytes 100-199/1000", 100, true},
        {206, "bytes 0-99/1000", 0, true},
        {206, "bytes 0-99/1000", 100, false},
        {206, "bytes 100/1000", 100, false},
        {206, std::nullopt, 0, false},
        {200, std::nullopt, 0, true},
        {200, "bytes 100-199/1000", 0, true},
        {200, std::nullopt, 100, false},
        {416, "bytes */1000", 0, false},
        {404, std::nullopt, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(net::replyStartsAt(c.status, c.contentRange, c.offset), c.startsThere)
            << c.status << " " << c.contentRange.value_or("(none)") << " from " << c.offset;
    }
}

TEST(ContentRange, ContentLengthIsACountOfBytesOrNothing) {
    struct Case {
        std::optional<std::string> header;
        std::optional<uint64_t> length;
    };
    // Blanks around the digits are allowed, so " 0 " gives 0. A sign, trailing letters or an empty
    // value give no length.
    const Case cases[] = {
        {"1000", 1000}, {" 0 ", 0},          {std::nullopt, std::nullopt}, {"", std::nullopt},
        {"-5", std::nullopt}, {"12abc", std::nullopt}, {"abc", std::nullopt},
    };
    for (const auto& c : cases) {
        net::HttpResponse response;
        response.status = 200;
        // A header entry is added only when the row has one, so the nullopt row checks a response
        // that carries no Content-Length at all.
        if (c.header) response.headers.emplace_back("content-length", *c.header);
        EXPECT_EQ(response.contentLength(), c.length) << c.header.value_or("(none)");
    }
}

}  // namespace
