#pragma once

#include <filesystem>
#include <optional>

namespace ns {

// The app's one root folder; everything the app writes lives beneath it:
//   Documents/            records
//   Library/Caches/       downloads and image caches
//   Library/Preferences/  user defaults
//   tmp/
//
// Taking a root into use (setting it, or choosing it on first use) removes the temporary files
// of writes cut short in an earlier run (AtomicFile::removeLeftovers) from the folders that
// records, settings and caches are written to; a folder reached through a symbolic link below
// the root is left as it is.
//
// Unless set, the root is $VANTORO_HOME, else $XDG_DATA_HOME/vantoro, else
// $HOME/.local/share/vantoro, chosen and created on first use. Safe from any thread.
class Sandbox {
  public:
    // Makes `root` the sandbox and creates its folders.
    static void setRoot(const std::filesystem::path& root);
    static std::filesystem::path root();
    // Puts `root` in place as it is (nullopt: chosen again on first use) and answers the root
    // before, for a run that keeps a sandbox of its own for a while (see testing/).
    static std::optional<std::filesystem::path> exchangeRoot(
        std::optional<std::filesystem::path> root);

    static std::filesystem::path documents();
    static std::filesystem::path caches();
    static std::filesystem::path preferences();
    static std::filesystem::path tmp();

    // A fresh, empty folder under the system's temporary directory, made the root and
    // returned. Every such folder is removed when the process exits.
    static std::filesystem::path makeTemporaryRootForTesting();
};

}  // namespace ns
