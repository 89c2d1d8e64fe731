/*
 * Finds the running program's folder through /proc/self/exe and lists, in order and without
 * duplicates, the candidate folders beside it, in its install prefix and in the build tree above
 * it.
 */
#include "platform/core/ProgramLayout.h"

#include <algorithm>
#include <system_error>

namespace ns {

namespace fs = std::filesystem;

fs::path programFolder() {
    std::error_code error;
    const auto program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program.parent_path();
}

std::vector<fs::path> companionFolders(const fs::path& program, const fs::path& besideProgram,
                                       const fs::path& inInstall, const fs::path& inBuild) {
    std::vector<fs::path> folders;
    if (program.empty()) return folders;
    auto add = [&folders](fs::path folder) {
        folder = folder.lexically_normal();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    };
    add(besideProgram.empty() ? program : program / besideProgram);
    add(program.parent_path() / inInstall);
    // Walks up from the program folder to the filesystem root; the first folder holding a
    // CMakeCache.txt adds its inBuild folder, and finding none adds nothing.
    for (fs::path folder = program;; folder = folder.parent_path()) {
        std::error_code error;
        if (fs::is_regular_file(folder / "CMakeCache.txt", error)) {
            add(folder / inBuild);
            break;
        }
        if (folder == folder.parent_path()) break;
    }
    return folders;
}

}  // namespace ns
