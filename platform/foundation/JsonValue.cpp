/*
 * Parses JSON with bounded nesting and reads server values by kind without throwing. Every parse
 * runs the library's SAX parser into DepthLimitedBuilder, which counts depth as containers open
 * and fails the parse past kMaxJsonDepth. The same builder can read past chosen members of a
 * top-level "data" object. The typed readers find members through member() and fall back to
 * absent, zero or a shared empty container. decodeReply chains these steps: parse, require an
 * object, read resCode and resMsg, then move "data" out of the root.
 */
#include "platform/foundation/JsonValue.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

namespace ns {
namespace {

using json = nlohmann::json;

// Null both for a non-object and for a missing key, so callers need not check the kind first; find
// neither inserts nor asserts on a missing key, unlike operator[].
const json* member(const json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The six characters isspace accepts in the "C" locale, tested directly so the current locale
// cannot change the result.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

JsonBox::JsonBox() noexcept = default;
JsonBox::JsonBox(const json& value) : value_(std::make_unique<json>(value)) {}
JsonBox::JsonBox(json&& value) : value_(std::make_unique<json>(std::move(value))) {}
// The text becomes a JSON string value; it is not parsed.
JsonBox::JsonBox(const char* text) : value_(std::make_unique<json>(text)) {}
JsonBox::JsonBox(std::nullopt_t) noexcept {}
// A deep copy; an absent box copies to an absent one.
JsonBox::JsonBox(const JsonBox& other)
    : value_(other.value_ ? std::make_unique<json>(*other.value_) : nullptr) {}
JsonBox::JsonBox(JsonBox&& other) noexcept = default;
JsonBox& JsonBox::operator=(const JsonBox& other) {
    // The guard skips a needless deep copy when a box is assigned to itself.
    if (this != &other) value_ = other.value_ ? std::make_unique<json>(*other.value_) : nullptr;
    return *this;
}
JsonBox& JsonBox::operator=(JsonBox&& other) noexcept = default;
JsonBox::~JsonBox() = default;

void JsonBox::reset() noexcept {
    value_.reset();
}

bool operator==(const JsonBox& a, const JsonBox& b) {
    // An absent box equals only another absent one; two present boxes compare by JSON equality.
    if (!a.has_value() || !b.has_value()) return a.has_value() == b.has_value();
    return *a == *b;
}

std::ostream& operator<<(std::ostream& out, const JsonBox& box) {
    return box ? out << box->dump() : out << "(absent)";
}

JsonBox emptyJsonObject() {
    return json::object();
}

namespace {

// Builds the value as the library's own builder does, refusing a container nested deeper than
// the limit as it opens. The library's parser itself does not recurse. (Its callback parser
// would do the same, but looks through the whole enclosing container after every element it
// ends, so a list of n objects costs n² steps.)
//
// Members of a top-level "data" object named in `leftOutOfData` are read past and never built;
// they are still checked as everything else, so a text is refused with or without them.
class DepthLimitedBuilder {
  public:
    // With exceptions off, the DOM builder records a parse error and returns false instead of
    // throwing, so sax_parse just answers false.
    explicit DepthLimitedBuilder(json& result, std::span<const std::string_view> leftOutOfData = {})
        : dom_(result, /*allow_exceptions=*/false), leftOut_(leftOutOfData) {}

    // Each scalar handler drops the value while a member is being read past, and otherwise hands
    // it to the DOM builder.
    bool null() { return skipped() || dom_.null(); }
    bool boolean(bool value) { return skipped() || dom_.boolean(value); }
    bool number_integer(json::number_integer_t value) {
        return skipped() || dom_.number_integer(value);
    }
    bool number_unsigned(json::number_unsigned_t value) {
        return skipped() || dom_.number_unsigned(value);
    }
    bool number_float(json::number_float_t value, const json::string_t& text) {
        return skipped() || dom_.number_float(value, text);
    }
    bool string(json::string_t& value) { return skipped() || dom_.string(value); }
    bool binary(json::binary_t& value) { return skipped() || dom_.binary(value); }
    bool start_object(std::size_t size) {
        // Depth is counted before the skip check, so containers inside a left-out member still
        // count toward the limit.
        if (!open()) return false;
        if (skipFrom_) return true;
        // A depth-2 object is the value of a top-level member; inData_ is set when that member's
        // key was "data". In {"data":{...}}, the key "data" arrives at depth 1 and the inner
        // object opens at depth 2.
        if (depth_ == 2) inData_ = rootKey_ == "data";
        return dom_.start_object(size);
    }
    bool key(json::string_t& value) {
        if (skipFrom_) return true;
        if (depth_ == 1) rootKey_ = value;
        // The left-out key itself is never passed on, so the DOM builder sees neither it nor its
        // value. With "list" left out of {"data":{"list":[1,2],"n":3}}, skipFrom_ becomes 2 and
        // the array opens at depth 3. Its scalars are dropped, and its close brings depth back to
        // 2, which clears skipFrom_ so that "n" is built.
        if (inData_ && depth_ == 2 &&
            std::find(leftOut_.begin(), leftOut_.end(), value) != leftOut_.end()) {
            skipFrom_ = depth_;
            return true;
        }
        return dom_.key(value);
    }
    // When close() reports a skipped container, the short-circuit keeps the DOM builder from
    // seeing its end.
    bool end_object() { return close() || dom_.end_object(); }
    bool start_array(std::size_t size) {
        if (!open()) return false;
        return skipFrom_ || dom_.start_array(size);
    }
    bool end_array() { return close() || dom_.end_array(); }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& error) {
        return dom_.parse_error(position, token, error);
    }

  private:
    // Depth is raised before the test, so 256 levels are accepted and the 257th is refused, which
    // makes sax_parse fail.
    bool open() { return ++depth_ <= kMaxJsonDepth; }

    // Whether a scalar belongs to a member being read past (which ends with it when it is
    // that member's whole value).
    bool skipped() {
        if (!skipFrom_) return false;
        // A scalar arriving at skipFrom_'s depth is the left-out member's whole value, so skipping
        // ends with it.
        if (depth_ == skipFrom_) skipFrom_ = 0;
        return true;
    }

    // Whether a container's end belongs to a member being read past.
    bool close() {
        --depth_;
        if (!skipFrom_) {
            // Closing back to depth 1 ends the top-level member's value, which clears inData_ once
            // the "data" object closes.
            if (depth_ == 1) inData_ = false;
            return false;
        }
        if (depth_ == skipFrom_) skipFrom_ = 0;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::span<const std::string_view> leftOut_;
    int depth_ = 0;
    std::string rootKey_;   // the top-level member being read
    bool inData_ = false;   // inside the top-level "data" object
    int skipFrom_ = 0;      // the depth of the member being read past, or 0
};

std::optional<json> parseJson(std::string_view bytes,
                              std::span<const std::string_view> leftOutOfData) {
    json parsed;
    DepthLimitedBuilder builder(parsed, leftOutOfData);
    // Syntax errors, depth refusals and builder errors all make sax_parse answer false, and the
    // partly built value is dropped.
    if (!json::sax_parse(bytes.begin(), bytes.end(), &builder)) return std::nullopt;
    return parsed;
}

}  // namespace

std::optional<json> parseJson(std::string_view bytes) {
    return parseJson(bytes, {});
}

std::optional<json> decodeObject(std::string_view bytes) {
    auto parsed = parseJson(bytes);
    // A valid document whose top level is an array or scalar is refused here.
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

std::optional<std::string> textValue(const json& value) {
    switch (value.type()) {
        case json::value_t::string:
            return value.get_ref<const std::string&>();
        case json::value_t::number_integer:
            return std::to_string(value.get<std::int64_t>());
        case json::value_t::number_unsigned:
            return std::to_string(value.get<std::uint64_t>());
        case json::value_t::number_float: {
            char buffer[64];
            // to_chars without a format gives the shortest text that reads back to the same
            // double; 64 bytes is ample for any of them.
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
            return std::string(buffer, result.ptr);
        }
        case json::value_t::boolean:
            return value.get<bool>() ? "1" : "0";
        default:
            return std::nullopt;
    }
}

std::optional<std::string> textValue(const json& object, std::string_view key) {
    const json* value = member(object, key);
    return value ? textValue(*value) : std::nullopt;
}

long long integerValue(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Accumulate toward the sign's own limit so that the most negative value is reachable.
    constexpr long long kMax = std::numeric_limits<long long>::max();
    constexpr long long kMin = std::numeric_limits<long long>::min();
    long long result = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        const int digit = text[pos] - '0';
        if (negative) {
            // The value is built as a negative number, so "-9223372036854775808" is reached
            // exactly. At -922337203685477580 with digit 8, the bound (kMin+8)/10 equals the
            // result, so the next step gives kMin. One more digit returns kMin at once, and the
            // remaining digits are ignored.
            if (result < (kMin + digit) / 10) return kMin;
            result = result * 10 - digit;
        } else {
            // For "9223372036854775808", at 922337203685477580 with digit 8 the bound is
            // 922337203685477579, so the answer saturates to kMax.
            if (result > (kMax - digit) / 10) return kMax;
            result = result * 10 + digit;
        }
    }
    return result;
}

long long integerValue(const char* text) {
    // A null pointer reads as 0.
    return text ? integerValue(std::string_view(text)) : 0;
}

long long integerValue(const std::string& text) {
    return integerValue(std::string_view(text));
}

long long integerValue(const json& value) {
    constexpr long long kMax = std::numeric_limits<long long>::max();
    constexpr long long kMin = std::numeric_limits<long long>::min();
    switch (value.type()) {
        case json::value_t::string:
            return integerValue(std::string_view(value.get_ref<const std::string&>()));
        case json::value_t::number_integer:
            return value.get<std::int64_t>();
        case json::value_t::number_unsigned: {
            const auto u = value.get<std::uint64_t>();
            // An unsigned value above kMax, such as 2^64-1, saturates to kMax.
            return u > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<long long>(u);
        }
        case json::value_t::number_float: {
            // Truncating first makes -0.9 read as 0. The range checks must come before the cast,
            // since converting an out-of-range double is undefined behaviour; infinities saturate,
            // and -2^63 itself converts exactly.
            const double d = std::trunc(value.get<double>());
            if (std::isnan(d)) return 0;
            // 2^63 is exactly representable; anything at or beyond it saturates.
            if (d >= 9223372036854775808.0) return kMax;
            if (d < -9223372036854775808.0) return kMin;
            return static_cast<long long>(d);
        }
        case json::value_t::boolean:
            return value.get<bool>() ? 1 : 0;
        default:
            return 0;
    }
}

long long integerValue(const json& object, std::string_view key) {
    const json* value = member(object, key);
    return value ? integerValue(*value) : 0;
}

const json& objectValue(const json& object, std::string_view key) {
    // A static empty object keeps the returned reference valid after the call.
    static const json empty = json::object();
    const json* value = member(object, key);
    return value && value->is_object() ? *value : empty;
}

const json& arrayValue(const json& object, std::string_view key) {
    static const json empty = json::array();
    const json* value = member(object, key);
    return value && value->is_array() ? *value : empty;
}

Reply decodeReply(std::string_view bytes) {
    return decodeReply(bytes, {});
}

Reply decodeReply(std::string_view bytes, std::span<const std::string_view> leftOutOfData) {
    // The defaults are the answer for undecodable input: not decoded, not successful, with empty
    // objects for data and root.
    Reply reply;
    auto parsed = parseJson(bytes, leftOutOfData);
    if (!parsed || !parsed->is_object()) return reply;
    reply.decoded = true;
    reply.root = std::move(*parsed);
    const json* code = member(*reply.root, "resCode");
    // Only the string "0000" counts as success; a number 0 or any other text does not.
    reply.success = code && code->is_string() && code->get_ref<const std::string&>() == "0000";
    reply.resMsg = textValue(*reply.root, "resMsg");
    // The member is moved out before erase, which invalidates the iterator. A "data" that is not
    // an object stays in the root, with hasData false and data an empty object.
    if (auto data = reply.root->find("data"); data != reply.root->end() && data->is_object()) {
        reply.data = std::move(*data);
        reply.hasData = true;
        reply.root->erase(data);
    }
    return reply;
}

}  // namespace ns
