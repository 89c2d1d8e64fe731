#include "app/college/VTVideoCache.h"

#include <system_error>

#include "app/college/VTVideoTempFile.h"
#include "platform/foundation/Sandbox.h"

namespace fs = std::filesystem;

namespace VTVideoCache {

fs::path cacheFolder() {
    return ns::Sandbox::documents() / kFolderName;
}

std::string cacheNameForAddress(const std::string& address) {
    std::string path = address.substr(0, address.find_first_of("?#"));
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // "temp.mp4" was once the name of the download in progress and is still never taken.
    if (name.empty() || name == "." || name == ".." || name == "temp.mp4" ||
        name.starts_with(VTVideoTempFile::kNamePrefix))
        return {};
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

bool store(VTVideoTempFile& download, const std::string& cacheName) {
    if (cacheName.empty() || cacheName != cacheNameForAddress(cacheName)) return false;
    std::error_code error;
    fs::create_directories(cacheFolder(), error);
    return download.moveTo(cacheFolder() / cacheName) || cachedFile(cacheName).has_value();
}

}  // namespace VTVideoCache
