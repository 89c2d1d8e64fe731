/*
 * safeCachesFolder vets the caches path, and clearCaches empties only a folder it returns. The
 * image cache's disk clean runs in every case. The error_code overloads are used throughout, so no
 * filesystem failure throws.
 */
#include "app/personal/CacheCleaner.h"

#include <system_error>
#include <vector>

#include "platform/foundation/Sandbox.h"
#include "platform/ui/ImageCache.h"

namespace fs = std::filesystem;

namespace CacheCleaner {

std::optional<fs::path> safeCachesFolder() {
    std::error_code error;
    const fs::path caches = ns::Sandbox::caches();
    // symlink_status reports a link named Caches as a link and not as its target, so a linked
    // folder fails the directory test.
    const auto status = fs::symlink_status(caches, error);
    if (error || !fs::is_directory(status)) return std::nullopt;
    const fs::path root = fs::canonical(ns::Sandbox::root(), error);
    if (error) return std::nullopt;
    const fs::path resolved = fs::canonical(caches, error);
    // Both sides are canonical, so a link above the sandbox root cannot cause a false mismatch.
    if (error || resolved != root / "Library" / "Caches") {
        return std::nullopt;
    }
    return resolved;
}

void clearCaches() {
    if (const auto caches = safeCachesFolder()) {
        std::error_code error;
        std::vector<fs::path> entries;
        // The entries are all collected before any is removed, so deletions never disturb the
        // running iterator.
        for (fs::directory_iterator it(*caches, error), end; !error && it != end;
             it.increment(error)) {
            entries.push_back(it->path());
        }
        // remove_all never follows a symbolic link: the link goes, its target stays.
        for (const auto& entry : entries) fs::remove_all(entry, error);
    }
    ui::ImageCache::shared().cleanDisk();
}

}  // namespace CacheCleaner
