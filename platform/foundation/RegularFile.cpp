/*
 * Opens and reads regular files with POSIX calls. openRegularFile opens read-only and refuses
 * anything fstat does not report as a regular file; readRegularFile uses it, checks the current
 * size against maxBytes, then reads 64 KiB at a time to end of file.
 */
#include "platform/foundation/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ns {

int openRegularFile(const std::filesystem::path& path, bool followLinks) {
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (!followLinks) flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) return -1;
    struct stat info {};
    // fstat on the open descriptor checks the file actually opened, not whatever the path names
    // later.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<std::string> readRegularFile(const std::filesystem::path& path, size_t maxBytes,
                                           bool followLinks) {
    const int fd = openRegularFile(path, followLinks);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && static_cast<uint64_t>(info.st_size) <= maxBytes) {
        std::string content;
        // The size it has now; a file that grows meanwhile still reads to its end.
        content.reserve(static_cast<size_t>(info.st_size));
        char buffer[64 * 1024];
        bool failed = false;
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            // A file that grows past maxBytes while being read fails as a whole rather than being
            // cut short.
            if (n < 0 || content.size() + static_cast<size_t>(n) > maxBytes) {
                failed = true;
                break;
            }
            if (n == 0) break;
            content.append(buffer, static_cast<size_t>(n));
        }
        if (!failed) bytes = std::move(content);
    }
    ::close(fd);
    return bytes;
}

}  // namespace ns
