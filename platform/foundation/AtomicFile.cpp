#include "platform/foundation/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace ns {
namespace {

constexpr size_t kNoLimit = static_cast<size_t>(-1);
std::atomic<size_t> writeLimitForTesting{kNoLimit};
std::atomic<unsigned> temporaryCounter{0};

// A hidden name next to the target, unique within the process and, through the pid, across
// processes sharing the folder.
std::filesystem::path temporaryPathFor(const std::filesystem::path& path) {
    std::string name = ".";
    name += path.filename().string();
    for (const std::string& part :
         {std::to_string(getpid()), std::to_string(temporaryCounter++), std::string("tmp")}) {
        name += '.';
        name += part;
    }
    return path.parent_path() / name;
}

bool writeAll(int fd, std::span<const uint8_t> bytes) {
    const size_t limit = writeLimitForTesting.load();
    const size_t allowed = limit < bytes.size() ? limit : bytes.size();
    size_t done = 0;
    while (done < allowed) {
        const ssize_t n = ::write(fd, bytes.data() + done, allowed - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return allowed == bytes.size();
}

}  // namespace

bool AtomicFile::write(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                       FileProtection protection) {
    const mode_t mode = protection == FileProtection::OwnerOnly ? 0600 : 0666;
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = temporaryPathFor(path);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = writeAll(fd, bytes);
    // A strict creation mask may have narrowed 0600; the owner must still read and write.
    if (ok && protection == FileProtection::OwnerOnly) ok = ::fchmod(fd, 0600) == 0;
    if (ok) ok = ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

void AtomicFile::failWritesAfterBytesForTesting(std::optional<size_t> bytes) {
    writeLimitForTesting = bytes.value_or(kNoLimit);
}

}  // namespace ns
