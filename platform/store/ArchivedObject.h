#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/JsonValue.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ns {

// A record as the keyed archiver stores it: a class name and named values. A field that is
// absent is simply not listed; a field holding JSON null is present and null.
struct ArchivedObject {
    std::string className;
    std::vector<std::pair<std::string, JsonBox>> fields;  // in encoding order; never absent

    // The field's value, or nullptr when absent.
    const nlohmann::json* field(std::string_view key) const;
    // Replaces the field's value in place, or appends the field.
    void set(std::string key, nlohmann::json value);
};

}  // namespace ns
