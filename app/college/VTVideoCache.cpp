#include "app/college/VTVideoCache.h"

#include <unistd.h>

#include <atomic>
#include <system_error>

#include "platform/foundation/Sandbox.h"

namespace fs = std::filesystem;

namespace VTVideoCache {

fs::path cacheFolder() {
    return ns::Sandbox::documents() / kFolderName;
}

fs::path tempPath() {
    return cacheFolder() / kTempName;
}

std::string cacheNameForAddress(const std::string& address) {
    std::string path = address.substr(0, address.find_first_of("?#"));
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || name == kTempName) return {};
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return {};
    return name;
}

std::optional<fs::path> cachedFile(const std::string& cacheName) {
    if (cacheName.empty() || cacheName != cacheNameForAddress(cacheName)) return std::nullopt;
    const fs::path file = cacheFolder() / cacheName;
    std::error_code error;
    const auto status = fs::symlink_status(file, error);
    if (error || !fs::is_regular_file(status)) return std::nullopt;
    if (fs::file_size(file, error) == 0 || error) return std::nullopt;
    return file;
}

bool storeCopy(const fs::path& source, const std::string& cacheName) {
    if (cacheName.empty() || cacheName != cacheNameForAddress(cacheName)) return false;
    std::error_code error;
    fs::create_directories(cacheFolder(), error);
    const fs::path destination = cacheFolder() / cacheName;
    static std::atomic<unsigned> counter{0};
    // The copy is made outside the cache folder, so no cache name can meet it half written.
    const fs::path staging = ns::Sandbox::tmp() / ("vtPlayer-copy-" + std::to_string(::getpid()) +
                                                   "-" + std::to_string(counter++));
    if (!fs::copy_file(source, staging, fs::copy_options::overwrite_existing, error)) return false;
    // A link never replaces: a file already cached under that name stays.
    const bool linked = ::link(staging.c_str(), destination.c_str()) == 0;
    fs::remove(staging, error);
    return linked || cachedFile(cacheName).has_value();
}

}  // namespace VTVideoCache
