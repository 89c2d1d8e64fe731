// Hostile XML settings files, read the way a launch reads them: from the sandbox's preferences
// file through the settings reader and its typed readers. Reading ends without a crash, and
// a setting read from the file is written back and read again unchanged.
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace {

// A NaN read back is the same NaN, and text need not be UTF-8: compared as text, they are.
std::string asText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Settings are written with a flush to disk; on a memory file system that costs nothing.
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) setenv("TMPDIR", "/dev/shm", 1);
    ns::Sandbox::makeTemporaryRootForTesting();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Binary lists go to the user_defaults target.
    if (bytes.starts_with("bplist")) return 0;
    std::ofstream(ns::Sandbox::preferences() / "vantoro.plist", std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    auto& defaults = ns::UserDefaults::standard();
    defaults.reloadForTesting();
    for (const char* key : {"firstStart", "versions", "flags", "k", ""}) {
        const auto value = defaults.objectForKey(key);
        defaults.stringForKey(key);
        defaults.boolForKey(key);
        defaults.integerForKey(key);
        if (!value) continue;
        defaults.synchronize();
        defaults.reloadForTesting();
        const auto again = defaults.objectForKey(key);
        if (!again || (*again != *value && asText(*again) != asText(*value))) __builtin_trap();
    }
    return 0;
}
