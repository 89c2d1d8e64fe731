#include "app/college/VTVideoTempFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

namespace {

struct RunningDownloads {
    std::mutex mutex;
    std::set<std::string> paths;
};

RunningDownloads& runningDownloads() {
    static RunningDownloads running;
    return running;
}

void setRunning(const std::string& path, bool running) {
    auto& downloads = runningDownloads();
    std::lock_guard lock(downloads.mutex);
    if (running) {
        downloads.paths.insert(path);
    } else {
        downloads.paths.erase(path);
    }
}

}  // namespace

bool VTVideoTempFile::isRunning(const std::filesystem::path& path) {
    auto& downloads = runningDownloads();
    std::lock_guard lock(downloads.mutex);
    return downloads.paths.contains(path.string());
}

std::optional<long> VTVideoTempFile::writerOf(std::string_view fileName) {
    if (!fileName.starts_with(kNamePrefix)) return std::nullopt;
    fileName.remove_prefix(std::string_view(kNamePrefix).size());
    const size_t dot = fileName.find('.');
    // Digits alone, and few enough to be an id, then the random part.
    if (dot == 0 || dot == std::string_view::npos || dot > 9) return std::nullopt;
    long pid = 0;
    for (char c : fileName.substr(0, dot)) {
        if (c < '0' || c > '9') return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    if (pid <= 0) return std::nullopt;
    return pid;
}

VTVideoTempFile::VTVideoTempFile(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string pattern =
        (folder / (std::string(kNamePrefix) + std::to_string(::getpid()) + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // Made with owner-only rights under a name nobody else holds.
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return;
    path_ = name.data();
    setRunning(path_, true);
}

VTVideoTempFile::~VTVideoTempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!moved_) remove();
}

bool VTVideoTempFile::writeAt(uint64_t at, std::string_view bytes) {
    if (fd_ < 0 || moved_) return false;
    const ssize_t written = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(at));
    return written == static_cast<ssize_t>(bytes.size());
}

std::optional<std::string> VTVideoTempFile::read(uint64_t at, size_t n) const {
    if (fd_ < 0 || n == 0) return std::nullopt;
    std::string bytes(n, '\0');
    const ssize_t got = ::pread(fd_, bytes.data(), n, static_cast<off_t>(at));
    if (got <= 0) return std::nullopt;
    bytes.resize(static_cast<size_t>(got));
    return bytes;
}

void VTVideoTempFile::remove() {
    if (path_.empty() || moved_) return;
    std::error_code error;
    std::filesystem::remove(path_, error);
    setRunning(path_, false);
}

bool VTVideoTempFile::moveTo(const std::filesystem::path& destination) {
    if (fd_ < 0 || moved_) return false;
    // A link never replaces an existing file, as a rename would.
    const bool linked = ::link(path_.c_str(), destination.c_str()) == 0;
    const int refusal = errno;
    remove();
    if (!linked) {
        // Where the file system gives a file no second name (or the temporary name is gone),
        // the cache takes a copy of the bytes still open here.
        if (refusal == EEXIST || !copyTo(destination)) return false;
    }
    moved_ = true;
    path_ = destination.string();
    return true;
}

bool VTVideoTempFile::copyTo(const std::filesystem::path& destination) const {
    // Written under a download's name of its own first, so that nobody sees half a video under
    // the cache's name.
    VTVideoTempFile copy(destination.parent_path());
    if (!copy.isOpen()) return false;
    std::vector<char> buffer(1 << 20);
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd_, buffer.data(), buffer.size(), at);
        if (got < 0) return false;
        if (got == 0) break;
        if (!copy.writeAt(static_cast<uint64_t>(at), std::string_view(buffer.data(), static_cast<size_t>(got))))
            return false;
        at += got;
    }
    // Like the link, the copy never replaces a file of that name.
    if (::renameat2(AT_FDCWD, copy.path_.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) != 0)
        return false;
    setRunning(copy.path_, false);
    copy.moved_ = true;
    return true;
}
