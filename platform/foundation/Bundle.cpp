/*
 * Finds the app's resource folder once, on the first call to main(), and answers the paths of
 * resource files only when each is a regular file that exists. The constructor takes the first
 * candidate folder that is a directory. When none is, it keeps the first candidate anyway, so
 * every lookup answers nullopt. root_ is read and replaced only under the mutex, and each lookup
 * copies it once through resourceRoot(). propertyList chains pathForResource, readRegularFile and
 * PropertyList::decode, answering nullopt if any step fails.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/RegularFile.h"
#include "platform/core/ProgramLayout.h"
#include "platform/foundation/PropertyList.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace ns {
namespace fs = std::filesystem;
namespace {

std::optional<fs::path> existing(fs::path path) {
    std::error_code error;
    // The error_code overload turns a failed status query into a plain false instead of an
    // exception, so a missing path, a directory or an unreadable one all answer nullopt.
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    return path;
}

}  // namespace

Bundle::Bundle() {
    const auto candidates =
        companionFolders(programFolder(), "resources", "share/vantoro/resources", "resources");
    for (const auto& folder : candidates) {
        std::error_code error;
        if (fs::is_directory(folder, error)) {
            root_ = folder;
            return;
        }
    }
    // With an empty candidate list the root stays an empty path.
    if (!candidates.empty()) root_ = candidates.front();
}

Bundle& Bundle::main() {
    // A function-local static is built once, on first use, even when threads race to call main().
    static Bundle bundle;
    return bundle;
}

void Bundle::setResourceRoot(const fs::path& root) {
    std::lock_guard lock(mutex_);
    root_ = root;
}

fs::path Bundle::resourceRoot() const {
    std::lock_guard lock(mutex_);
    return root_;
}

std::optional<fs::path> Bundle::pathForResource(const std::string& name,
                                                const std::string& type) const {
    if (name.empty()) return std::nullopt;
    return existing(resourceRoot() / (type.empty() ? name : name + "." + type));
}

std::optional<fs::path> Bundle::imagePath(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    return existing(resourceRoot() / "images" / (name + ".png"));
}

std::optional<fs::path> Bundle::pagePath(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    return existing(resourceRoot() / "pages" / (name + ".html"));
}

std::optional<nlohmann::json> Bundle::propertyList(const std::string& name) const {
    const auto path = pathForResource(name, "plist");
    if (!path) return std::nullopt;
    const auto bytes = readRegularFile(*path);
    if (!bytes) return std::nullopt;
    return PropertyList::decode(*bytes);
}

}  // namespace ns
