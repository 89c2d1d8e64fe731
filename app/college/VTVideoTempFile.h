#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The file a download writes its bytes into, open for reading and writing while this lives.
// It starts empty: an older file of that name is removed first, and its folder is made when
// missing. A file that could not be opened reads nothing and takes nothing.
class VTVideoTempFile {
  public:
    explicit VTVideoTempFile(std::filesystem::path path);
    ~VTVideoTempFile();
    VTVideoTempFile(const VTVideoTempFile&) = delete;
    VTVideoTempFile& operator=(const VTVideoTempFile&) = delete;

    const std::string& path() const { return path_; }
    bool isOpen() const { return fd_ >= 0; }

    // Empties the file; false only when an open file could not be emptied.
    bool clear();
    // Writes all of `bytes` from byte `at`; whether they were all written.
    bool writeAt(uint64_t at, std::string_view bytes);
    // Up to `n` bytes from byte `at`; nullopt when none can be read there.
    std::optional<std::string> read(uint64_t at, size_t n) const;
    // Deletes the file; what is open stays readable and writable.
    void remove();

  private:
    std::string path_;
    int fd_ = -1;
};
