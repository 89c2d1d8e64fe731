#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

namespace ns {

// A regular file's bytes, read whole into memory of the process's own, for reading a large
// record where it stands after one check. A file is outside input: another program may change,
// truncate or replace it at any time, so whatever reads these bytes reads what was checked, and
// never the file as it stands later. The file is opened as every file of the app is (see
// RegularFile.h).
//
// Reading takes the file's size and identity from the open descriptor, reads that many bytes
// from the start and looks at the descriptor again. When the file ended sooner or went on, or
// its identity moved meanwhile (it was changed while it was read), it is read again once from
// the start; a file that changes during that second reading too is none. The bytes live in
// pages of their own, given back to the system when the last holder lets them go.
class FileBytes {
  public:
    // Empty when there is no regular file, it cannot be read whole, it kept changing while it
    // was read, or it is empty or larger than `maxBytes`.
    static std::shared_ptr<const FileBytes> read(const std::filesystem::path& path, size_t maxBytes);

    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    std::span<const uint8_t> bytes() const { return {data_, size_}; }

    // Which file it was, and as it stood when it was read: a file written anew, or changed
    // where it stands, has another identity (a change sets its change time, which nobody can
    // set back), unless the change falls within the same tick of the system's file clock and
    // keeps the size.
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
    FileBytes(uint8_t* data, size_t size, const Identity& identity)
        : data_(data), size_(size), identity_(identity) {}

    uint8_t* data_;
    size_t size_;
    Identity identity_;
};

}  // namespace ns
