#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The file one download writes its bytes into, open for reading and writing while this lives.
// Each download has a file of its own, made empty under a name no other file has ("temp.mp4.",
// the writing process's id, "." and six random characters) in the given folder, which is made
// when missing, so two downloads never write into, or hand on, each other's bytes, and a sweep
// can tell whose download a file is. The file is removed when this goes, unless it was moved
// into the cache. A file that could not be made reads nothing and takes nothing.
class VTVideoTempFile {
  public:
    static constexpr const char* kNamePrefix = "temp.mp4.";

    explicit VTVideoTempFile(const std::filesystem::path& folder);
    ~VTVideoTempFile();
    VTVideoTempFile(const VTVideoTempFile&) = delete;
    VTVideoTempFile& operator=(const VTVideoTempFile&) = delete;

    // Whether `path` is the file of a download of this run that is still going on.
    static bool isRunning(const std::filesystem::path& path);
    // The id of the process that writes the download of that file name; nullopt for a name
    // that is not one of a download's or says no process.
    static std::optional<long> writerOf(std::string_view fileName);

    const std::string& path() const { return path_; }
    bool isOpen() const { return fd_ >= 0; }

    // Writes all of `bytes` from byte `at`; whether they were all written.
    bool writeAt(uint64_t at, std::string_view bytes);
    // Up to `n` bytes from byte `at`; nullopt when none can be read there.
    std::optional<std::string> read(uint64_t at, size_t n) const;
    // Deletes the file; what is open stays readable and writable.
    void remove();
    // Gives the file the name `destination` (in the same folder's file system) unless a file of
    // that name exists, which is kept; the temporary name goes either way. Where the file
    // system refuses a file a second name, `destination` becomes a copy of the bytes. Whether
    // `destination` now holds them. Afterwards the file takes no more bytes: it is the cached
    // video.
    bool moveTo(const std::filesystem::path& destination);

  private:
    // Copies the bytes to `destination`, which it never replaces; whether it did.
    bool copyTo(const std::filesystem::path& destination) const;

    std::string path_;
    int fd_ = -1;
    bool moved_ = false;
};
