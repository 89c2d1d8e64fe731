#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace ns {

// The app's read-only resources, in one folder:
//   <name>.<type>         e.g. the tab list "Vantoro.plist", the agreement "agreement.html"
//   images/<name>.png
//   pages/<name>.html
// Unless set, the folder is the first that exists of the program's resources/, an install's
// share/vantoro/resources and the resources/ of the build tree that holds the program (see
// platform/core/ProgramLayout.h). Every lookup answers nullopt for a
// file that does not exist.
class Bundle {
  public:
    static Bundle& main();

    void setResourceRoot(const std::filesystem::path& root);
    std::filesystem::path resourceRoot() const;

    // resources/<name>.<type>, or resources/<name> when `type` is empty.
    std::optional<std::filesystem::path> pathForResource(const std::string& name,
                                                         const std::string& type) const;
    // resources/images/<name>.png; nullopt for an empty name.
    std::optional<std::filesystem::path> imagePath(const std::string& name) const;
    // resources/pages/<name>.html
    std::optional<std::filesystem::path> pagePath(const std::string& name) const;

    // resources/<name>.plist, XML or binary, as a JSON tree (see PropertyList); nullopt when
    // missing or unreadable.
    std::optional<nlohmann::json> propertyList(const std::string& name) const;

  private:
    Bundle();

    mutable std::mutex mutex_;
    std::filesystem::path root_;
};

}  // namespace ns
