#include "app/college/VTVideoCache.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string_view>
#include <system_error>

#include "app/college/VTVideoTempFile.h"
#include "platform/foundation/FolderSweep.h"
#include "platform/foundation/Sandbox.h"

namespace fs = std::filesystem;

namespace VTVideoCache {

namespace {

// NAME_MAX of the file systems the sandbox lives on.
constexpr size_t kLongestFileName = 255;

bool processIsAlive(long pid) {
    // No signal is sent; a process of another user still answers, with EPERM.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Whether a download's file of that name is one nobody writes any more. Another process on
// the same sandbox may be writing its own download; its file goes only once that process is
// gone. A name without a writer is an older run's.
bool isLeftover(const fs::path& folder, std::string_view name) {
    if (!name.starts_with(VTVideoTempFile::kNamePrefix)) return false;
    const auto writer = VTVideoTempFile::writerOf(name);
    if (writer && *writer == static_cast<long>(::getpid()))
        return !VTVideoTempFile::isRunning(folder / name);
    return !writer || !processIsAlive(*writer);
}

}  // namespace

fs::path cacheFolder() {
    return ns::Sandbox::documents() / kFolderName;
}

std::string cacheNameForAddress(const std::string& address) {
    const size_t slash = address.rfind('/');
    std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
    // "temp.mp4" was once the name of the download in progress and is still never taken.
    if (name.empty() || name == "." || name == ".." || name == "temp.mp4" ||
        name.starts_with(VTVideoTempFile::kNamePrefix))
        return {};
    if (name.find('\0') != std::string::npos || name.size() > kLongestFileName) return {};
    return name;
}

void removeLeftoverDownloads() {
    static std::set<fs::path> swept;
    const fs::path folder = cacheFolder();
    if (!swept.insert(folder).second) return;
    // Only plain files directly in the cache folder are downloads, and the folder is reached
    // through no link: a link planted for it or in it never leads the sweep to other files.
    ns::sweepFolder(ns::Sandbox::root(), fs::path("Documents") / kFolderName,
                    [&folder](std::string_view name) { return isLeftover(folder, name); });
}

std::optional<fs::path> cachedFile(const std::string& cacheName) {
    removeLeftoverDownloads();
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
