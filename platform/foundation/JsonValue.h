#pragma once

#include <nlohmann/json_fwd.hpp>

#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ns {

// A JSON value that may be absent, held by pointer so that a header can keep one while only
// the library's forward header is known there; it reads like std::optional<nlohmann::json>.
// Copies are deep.
class JsonBox {
  public:
    JsonBox() noexcept;
    JsonBox(const nlohmann::json& value);  // NOLINT(google-explicit-constructor): a drop-in
    JsonBox(nlohmann::json&& value);       // NOLINT(google-explicit-constructor)
    JsonBox(const char* text);             // NOLINT(google-explicit-constructor): a JSON string
    JsonBox(std::nullopt_t) noexcept;      // NOLINT(google-explicit-constructor): absent
    JsonBox(const JsonBox& other);
    JsonBox(JsonBox&& other) noexcept;
    JsonBox& operator=(const JsonBox& other);
    JsonBox& operator=(JsonBox&& other) noexcept;
    ~JsonBox();

    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    void reset() noexcept;

    const nlohmann::json& operator*() const { return *value_; }
    nlohmann::json& operator*() { return *value_; }
    const nlohmann::json* operator->() const { return value_.get(); }
    nlohmann::json* operator->() { return value_.get(); }

    // Both absent, or both present and equal.
    friend bool operator==(const JsonBox& a, const JsonBox& b);
    // The value as compact JSON, or "(absent)".
    friend std::ostream& operator<<(std::ostream& out, const JsonBox& box);

  private:
    std::unique_ptr<nlohmann::json> value_;
};

// Typed reading of server values. Nothing here throws: a value of an unexpected kind reads as
// absent, zero or empty.

// Containers nested deeper than this are refused while parsing, before anything recursive (a
// copy, a walk, a dump) can overflow the stack on them. Replies nest a handful of levels.
constexpr int kMaxJsonDepth = 256;

// Any JSON value; nullopt for bad JSON and for nesting deeper than kMaxJsonDepth.
std::optional<nlohmann::json> parseJson(std::string_view bytes);

// The bytes as a JSON object; bad or too deeply nested JSON, or a top level that is not an
// object, is nullopt.
std::optional<nlohmann::json> decodeObject(std::string_view bytes);

// A value as text: strings as they are, integers in decimal, other numbers in their shortest
// form that reads back to the same number ("0.1", "1e+21"), booleans "1" or "0". Null, objects
// and arrays are absent.
std::optional<std::string> textValue(const nlohmann::json& value);
// The member `key` of `object` as text; absent when `object` is not an object or lacks it.
std::optional<std::string> textValue(const nlohmann::json& object, std::string_view key);

// The platform's reading of a whole number from text: leading whitespace is skipped, then an
// optional sign and the decimal digits up to the first other character ("3.9" is 3, " 12abc"
// is 12, "abc" and "" are 0). Values beyond the range saturate.
long long integerValue(std::string_view text);
long long integerValue(const char* text);
long long integerValue(const std::string& text);
// Strings as above, integers as they are, reals truncated toward zero (saturating), booleans
// 1 or 0, anything else 0.
long long integerValue(const nlohmann::json& value);
// The member `key` of `object`; 0 when absent.
long long integerValue(const nlohmann::json& object, std::string_view key);

// The member `key` when it is an object (or array); otherwise a shared empty one.
const nlohmann::json& objectValue(const nlohmann::json& object, std::string_view key);
const nlohmann::json& arrayValue(const nlohmann::json& object, std::string_view key);

// A present, empty JSON object.
JsonBox emptyJsonObject();

// The reply envelope every route answers with. An object "data" is moved out of the root,
// not copied: replies can hold whole lists.
struct Reply {
    bool decoded = false;                            // the body was a JSON object
    bool success = false;                            // "resCode" is the text "0000"
    std::optional<std::string> resMsg;               // "resMsg" as text
    JsonBox data = emptyJsonObject();  // "data" when it is an object, else empty; never absent
    bool hasData = false;              // "data" was an object, now in `data`
    // The object but for an object "data" (empty if undecoded); never absent.
    JsonBox root = emptyJsonObject();
};

Reply decodeReply(std::string_view bytes);
// The same, except that the members of "data" named in `leftOutOfData` are read past and never
// built: for a reply whose long parts only matter later, and elsewhere. A text is refused
// exactly when decodeReply refuses it.
Reply decodeReply(std::string_view bytes, std::span<const std::string_view> leftOutOfData);

}  // namespace ns
