#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/PlistPrecheck.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ns {

// Owns a libplist node (a `plist_t`) and frees it with its children.
struct PlistDeleter {
    void operator()(void* node) const;
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Property lists seen as JSON trees. Dictionaries are objects, arrays arrays; strings,
// integers, reals and booleans keep their kind; data becomes base64 text and a date its
// ISO 8601 text in UTC ("2001-01-01T00:00:00Z").
class PropertyList {
  public:
    // An XML or binary property list; nullopt when the bytes are neither, come to more than
    // `maxBytes`, or fail PlistPrecheck (too deeply nested, for one), which looks at them
    // before the library does.
    static std::optional<nlohmann::json> decode(
        std::string_view bytes, size_t maxBytes = PlistPrecheck::kDefaultMaxBytes);

    // A string, integer, real or boolean node (a libplist `plist_t`) as JSON; nullopt for any
    // other kind.
    static std::optional<nlohmann::json> scalarToJson(void* node);

    // The XML form of `value`. A property list has no null: null members and elements are
    // left out, and a null top level is written as an empty dictionary.
    static std::string encodeXml(const nlohmann::json& value);
};

}  // namespace ns
