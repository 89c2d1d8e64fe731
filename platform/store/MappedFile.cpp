/*
 * Maps a regular file read-only into memory and records the stat fields that tell one state of a
 * file from another. map opens the path through openRegularFile, checks the size against the
 * caller's bound, maps the whole file and closes the descriptor at once, since the mapping
 * outlives it. identityOf reads the same fields for a path, so a caller can compare them with a
 * mapping's identity(); the destructor unmaps.
 */
#include "platform/store/MappedFile.h"

#include "platform/foundation/RegularFile.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ns {

namespace {

// Both identityOf (stat) and map (fstat) build identities here, from the same fields, so they
// compare equal for a file that has not changed.
MappedFile::Identity identityFrom(const struct stat& status) {
    return {static_cast<uint64_t>(status.st_dev),
            static_cast<uint64_t>(status.st_ino),
            static_cast<uint64_t>(status.st_size),
            status.st_mtim.tv_sec,
            status.st_mtim.tv_nsec,
            status.st_ctim.tv_sec,
            status.st_ctim.tv_nsec};
}

}  // namespace

std::optional<MappedFile::Identity> MappedFile::identityOf(const std::filesystem::path& path) {
    struct stat status {};
    // A path that is missing or is a directory, device or socket gives nullopt.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return identityFrom(status);
}

std::shared_ptr<const MappedFile> MappedFile::map(const std::filesystem::path& path,
                                                  size_t maxBytes) {
    const int descriptor = openRegularFile(path);
    if (descriptor < 0) return nullptr;
    struct stat status {};
    void* data = MAP_FAILED;
    size_t size = 0;
    // A zero-length file is refused here, since mmap rejects a zero length; a failed fstat also
    // leaves data at MAP_FAILED.
    if (fstat(descriptor, &status) == 0 && status.st_size > 0 &&
        static_cast<uintmax_t>(status.st_size) <= maxBytes) {
        size = static_cast<size_t>(status.st_size);
        // Every page is read (see KeyedArchiveView::openFile): mapped in at once, not one
        // fault at a time.
        data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
    }
    // Each failure above leaves data at MAP_FAILED, so this one test covers all of them.
    close(descriptor);
    if (data == MAP_FAILED) return nullptr;
    return std::shared_ptr<const MappedFile>(
        new MappedFile(static_cast<const uint8_t*>(data), size, identityFrom(status)));
}

MappedFile::~MappedFile() {
    // The mapping was made writable-pointer-free; munmap still needs a non-const pointer.
    munmap(const_cast<uint8_t*>(data_), size_);
}

}  // namespace ns
