#include "app/college/VTVideoTempFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

VTVideoTempFile::VTVideoTempFile(std::filesystem::path path) : path_(path.string()) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::filesystem::remove(path, error);
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

VTVideoTempFile::~VTVideoTempFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool VTVideoTempFile::clear() {
    return fd_ < 0 || ::ftruncate(fd_, 0) == 0;
}

bool VTVideoTempFile::writeAt(uint64_t at, std::string_view bytes) {
    if (fd_ < 0) return false;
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
    std::error_code error;
    std::filesystem::remove(path_, error);
}
