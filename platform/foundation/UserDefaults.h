#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/JsonValue.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace ns {

namespace testing {
class ScopedUserDefaults;
}

// Small settings kept between runs, in Sandbox::preferences()/"vantoro.plist" (an XML
// property list). Values are JSON trees; a property list has no null, so setting null removes
// the key. Every change is written at once; `synchronize` writes again on demand.
// The file is read on first use, from the sandbox current at that moment; a file of more than
// kMaxFileBytes, or one PlistPrecheck turns away (nested too deeply, for one), reads as no
// settings and is not read whole. Safe from any thread.
class UserDefaults {
  public:
    static constexpr size_t kMaxFileBytes = 4u << 20;

    static UserDefaults& standard();

    void setObject(const std::string& key, nlohmann::json value);
    std::optional<nlohmann::json> objectForKey(const std::string& key);
    void removeObjectForKey(const std::string& key);

    // Text values as they are, numbers and booleans as text (see textValue); otherwise "".
    std::string stringForKey(const std::string& key);
    // Booleans as they are, numbers when not zero, text starting with "Y", "y", "T" or "t" or
    // reading as a non-zero whole number; otherwise false.
    bool boolForKey(const std::string& key);
    // As integerValue reads the value; 0 when absent.
    long long integerForKey(const std::string& key);

    // Writes the values to the file atomically; false when the file could not be written.
    bool synchronize();

    // Forgets the values in memory; the next use rereads the current sandbox's file.
    void reloadForTesting();

  private:
    friend class testing::ScopedUserDefaults;
    UserDefaults() = default;
    void loadIfNeeded();  // with mutex_ held
    bool write();         // with mutex_ held

    std::mutex mutex_;
    bool loaded_ = false;
    std::map<std::string, JsonBox> values_;  // never an absent or null box
};

}  // namespace ns
