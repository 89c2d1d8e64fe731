/*
 * Writes a file whole or not at all: the bytes go into a hidden temporary beside the target, which
 * is synced, closed and renamed over the target, and any failure unlinks the temporary instead.
 * Temporary names carry the writer's pid, so removeLeftovers can sweep those whose writer no
 * longer runs. A testing limit cuts every write short to provoke failures.
 */
#include "platform/foundation/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>

#include "platform/foundation/FolderSweep.h"

namespace ns {
namespace {

constexpr size_t kNoLimit = static_cast<size_t>(-1);
// Below a payload's size, writeAll writes only this many bytes and then reports failure.
std::atomic<size_t> writeLimitForTesting{kNoLimit};
std::atomic<unsigned> temporaryCounter{0};

// A hidden name next to the target, unique within the process and, through the pid, across
// processes sharing the folder.
std::filesystem::path temporaryPathFor(const std::filesystem::path& path) {
    std::string name = ".";
    name += path.filename().string();
    // For "a.png" from pid 42 with the counter at 0 this gives ".a.png.42.0.tmp".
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
        // A write of zero bytes counts as failure, so the loop cannot spin.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    // False when the testing limit cut the write short, though every allowed byte was written.
    return allowed == bytes.size();
}

// The pid in a name this class gave a temporary file; nullopt for any other name.
std::optional<pid_t> writerOfTemporaryName(std::string_view name) {
    constexpr std::string_view kSuffix = ".tmp";
    if (!name.starts_with('.') || !name.ends_with(kSuffix)) return std::nullopt;
    name.remove_prefix(1);
    name.remove_suffix(kSuffix.size());
    // Reads the digits after the last dot and cuts them off: "a.png.42.0" gives 0 and leaves
    // "a.png.42", then 42 and leaves "a.png".
    auto lastNumber = [&name]() -> std::optional<unsigned long> {
        const size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || dot + 1 == name.size()) return std::nullopt;
        unsigned long value = 0;
        for (char c : name.substr(dot + 1)) {
            if (c < '0' || c > '9' || value > 1'000'000'000) return std::nullopt;
            value = value * 10 + static_cast<unsigned long>(c - '0');
        }
        name = name.substr(0, dot);
        return value;
    };
    const auto counter = lastNumber();
    const auto pid = counter ? lastNumber() : std::nullopt;
    // The name before the pid must be non-empty and the pid non-zero.
    if (!pid || name.empty() || *pid == 0) return std::nullopt;
    return static_cast<pid_t>(*pid);
}

bool isRunning(pid_t pid) {
    // EPERM means the process exists under another user, so its temporaries are kept.
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

size_t AtomicFile::removeLeftovers(const std::filesystem::path& root,
                                   const std::filesystem::path& below) {
    return sweepFolder(root, below, [](std::string_view name) {
        const auto writer = writerOfTemporaryName(name);
        return writer && !isRunning(*writer);
    });
}

bool AtomicFile::write(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                       FileProtection protection) {
    const mode_t mode = protection == FileProtection::OwnerOnly ? 0600 : 0666;
    std::filesystem::path temporary;
    int fd = -1;
    // O_EXCL fails with EEXIST on a clash, and the next counter value is tried, up to 16 times;
    // any other error gives up at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = temporaryPathFor(path);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = writeAll(fd, bytes);
    // A strict creation mask may have narrowed 0600; the owner must still read and write.
    if (ok && protection == FileProtection::OwnerOnly) ok = ::fchmod(fd, 0600) == 0;
    // Synced before the rename, so the target's name never points at unwritten data.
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
