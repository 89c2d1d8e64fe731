#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

namespace ns {

// A regular file's bytes mapped read-only into memory, for reading a large record where it
// stands: the pages come from the system's file cache as they are touched and go back with it,
// so the reading costs no memory of the process's own. The file is opened as every file of the
// app is (see RegularFile.h). A file is only ever replaced by a rename (see AtomicFile.h), which
// leaves a mapping of the old one whole.
class MappedFile {
  public:
    // Empty when there is no regular file, it cannot be mapped, or it is
    // empty or larger than `maxBytes`.
    static std::shared_ptr<const MappedFile> map(const std::filesystem::path& path, size_t maxBytes);

    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const uint8_t> bytes() const { return {data_, size_}; }

    // Which file it was, and as it stood: a file written anew, or changed where it stands,
    // has another identity (a change sets its change time, which nobody can set back).
    struct Identity {
        uint64_t device = 0;
        uint64_t inode = 0;
        uint64_t size = 0;
        int64_t modifiedSeconds = 0;
        int64_t modifiedNanoseconds = 0;
        int64_t changedSeconds = 0;
        int64_t changedNanoseconds = 0;

        bool operator==(const Identity&) const = default;
    };
    const Identity& identity() const { return identity_; }
    // The identity of the regular file at `path` as it stands now; nullopt without one.
    static std::optional<Identity> identityOf(const std::filesystem::path& path);

  private:
    MappedFile(const uint8_t* data, size_t size, const Identity& identity)
        : data_(data), size_(size), identity_(identity) {}

    const uint8_t* data_;
    size_t size_;
    Identity identity_;
};

}  // namespace ns
