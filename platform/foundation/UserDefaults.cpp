#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/RegularFile.h"
#include "platform/core/StandIn.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace ns {
namespace {

std::filesystem::path defaultsFile() {
    return Sandbox::preferences() / "vantoro.plist";
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    if (auto* standIn = StandIn<UserDefaults>::current()) return *standIn;
    static UserDefaults defaults;
    return defaults;
}

void UserDefaults::loadIfNeeded() {
    if (loaded_) return;
    // Set before reading, so an absent, oversize or unreadable file counts as loaded with no
    // values and is not read again until reloadForTesting.
    loaded_ = true;
    values_.clear();
    const auto bytes = readRegularFile(defaultsFile(), kMaxFileBytes);
    if (!bytes) return;
    const auto tree = PropertyList::decode(*bytes, kMaxFileBytes);
    // A file whose top level is not a dictionary reads as no settings.
    if (!tree || !tree->is_object()) return;
    for (const auto& [key, value] : tree->items())
        values_[key] = value;
}

bool UserDefaults::write() {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : values_)
        object[key] = *value;
    const std::string xml = PropertyList::encodeXml(object);
    return AtomicFile::write(defaultsFile(),
                             {reinterpret_cast<const uint8_t*>(xml.data()), xml.size()});
}

void UserDefaults::setObject(const std::string& key, nlohmann::json value) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    if (value.is_null()) {
        values_.erase(key);
    } else {
        values_[key] = std::move(value);
    }
    // The result of write is dropped here; the values in memory keep the change even when the file
    // could not be written.
    write();
}

std::optional<nlohmann::json> UserDefaults::objectForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it->second;
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    setObject(key, nullptr);
}

std::string UserDefaults::stringForKey(const std::string& key) {
    const auto value = objectForKey(key);
    return value ? textValue(*value).value_or("") : "";
}

bool UserDefaults::boolForKey(const std::string& key) {
    const auto value = objectForKey(key);
    if (!value) return false;
    if (value->is_string()) {
        const auto& text = value->get_ref<const std::string&>();
        // Leading whitespace is skipped before the first character is checked: "  yes" is true,
        // while "no" falls through to integerValue.
        const size_t first = text.find_first_not_of(" \t\n\v\f\r");
        if (first != std::string::npos &&
            std::string_view("YyTt").find(text[first]) != std::string_view::npos) {
            return true;
        }
    }
    return integerValue(*value) != 0;
}

long long UserDefaults::integerForKey(const std::string& key) {
    const auto value = objectForKey(key);
    return value ? integerValue(*value) : 0;
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return write();
}

void UserDefaults::reloadForTesting() {
    std::lock_guard lock(mutex_);
    loaded_ = false;
    values_.clear();
}

}  // namespace ns
