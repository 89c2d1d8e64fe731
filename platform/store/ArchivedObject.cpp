/*
 * Linear lookup and update of a record's fields by name: field answers the first field with that
 * key, and set overwrites it in place, keeping encoding order, or else appends.
 */
#include "platform/store/ArchivedObject.h"

#include <nlohmann/json.hpp>

namespace ns {

const nlohmann::json* ArchivedObject::field(std::string_view key) const {
    for (const auto& [name, value] : fields) {
        if (name == key) return &*value;
    }
    return nullptr;
}

void ArchivedObject::set(std::string key, nlohmann::json value) {
    for (auto& [name, existing] : fields) {
        if (name == key) {
            existing = std::move(value);
            return;
        }
    }
    fields.emplace_back(std::move(key), std::move(value));
}

}  // namespace ns
