#include "platform/foundation/Sandbox.h"

#include "platform/foundation/AtomicFile.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ns {
namespace fs = std::filesystem;
namespace {

struct State {
    std::mutex mutex;
    std::optional<fs::path> root;
    std::vector<fs::path> temporaryRoots;
};

State& state() {
    // Never destroyed: the exit-time clean-up below still reads it.
    static State* instance = new State;
    return *instance;
}

// A sandbox taken into use starts without what writes cut short in an earlier run left: in the
// folders records, settings and caches are written to (a cache's own folder included). A
// folder that is a symbolic link, or lies beyond one below the root, is someone else's to
// clean: it is left as it is, although records are read and written through it.
void removeLeftoversOfWrites(const fs::path& root) {
    AtomicFile::removeLeftovers(root, "Documents");
    AtomicFile::removeLeftovers(root, "Library/Preferences");
    const fs::path caches = "Library/Caches";
    AtomicFile::removeLeftovers(root, caches);
    std::error_code error;
    for (fs::directory_iterator it(root / caches, error), end; !error && it != end; it.increment(error))
        AtomicFile::removeLeftovers(root, caches / it->path().filename());
}

void createFolders(const fs::path& root) {
    for (const char* sub : {"Documents", "Library/Caches", "Library/Preferences", "tmp"}) {
        fs::create_directories(root / sub);
    }
    removeLeftoversOfWrites(root);
}

fs::path defaultRoot() {
    const auto nonEmpty = [](const char* name) -> const char* {
        const char* value = std::getenv(name);
        return value && *value ? value : nullptr;
    };
    if (const char* home = nonEmpty("VANTORO_HOME")) return home;
    if (const char* data = nonEmpty("XDG_DATA_HOME")) return fs::path(data) / "vantoro";
    if (const char* home = nonEmpty("HOME")) return fs::path(home) / ".local/share/vantoro";
    throw std::runtime_error("no sandbox root: set VANTORO_HOME or HOME");
}

void removeTemporaryRoots() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (const auto& root : s.temporaryRoots) {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    s.temporaryRoots.clear();
}

}  // namespace

void Sandbox::setRoot(const fs::path& root) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    createFolders(root);
    s.root = root;
}

std::optional<fs::path> Sandbox::exchangeRoot(std::optional<fs::path> root) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::swap(s.root, root);
    return root;
}

fs::path Sandbox::root() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.root) {
        fs::path chosen = defaultRoot();
        createFolders(chosen);
        s.root = std::move(chosen);
    }
    return *s.root;
}

fs::path Sandbox::documents() {
    return root() / "Documents";
}
fs::path Sandbox::caches() {
    return root() / "Library" / "Caches";
}
fs::path Sandbox::preferences() {
    return root() / "Library" / "Preferences";
}
fs::path Sandbox::tmp() {
    return root() / "tmp";
}

fs::path Sandbox::makeTemporaryRootForTesting() {
    std::string pattern = (fs::temp_directory_path() / "vantoro-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    const fs::path root = pattern;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        static const bool registered = (std::atexit(removeTemporaryRoots), true);
        (void)registered;
        s.temporaryRoots.push_back(root);
    }
    setRoot(root);
    return root;
}

}  // namespace ns
