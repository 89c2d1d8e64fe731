#include "platform/foundation/FolderSweep.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ns {

size_t sweepFolder(const std::filesystem::path& root, const std::filesystem::path& below,
                   const std::function<bool(std::string_view name)>& isLeftover) {
    // Each step is opened from the one before, so nothing swapped in for a folder after it was
    // looked at can lead the sweep elsewhere.
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const auto& step : below) {
        if (fd < 0) return 0;
        const int next = step == "." || step == ".." || step.has_root_path()
                             ? -1
                             : ::openat(fd, step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    if (fd < 0) return 0;
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return 0;
    }
    size_t removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (!isLeftover(entry->d_name)) continue;
        struct stat status {};
        if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
            continue;
        if (::unlinkat(fd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(folder);
    return removed;
}

}  // namespace ns
