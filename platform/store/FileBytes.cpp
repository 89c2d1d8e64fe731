#include "platform/store/FileBytes.h"

#include "platform/foundation/RegularFile.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ns {

namespace {

FileBytes::Identity identityFrom(const struct stat& status) {
    return {static_cast<uint64_t>(status.st_dev),
            static_cast<uint64_t>(status.st_ino),
            static_cast<uint64_t>(status.st_size),
            status.st_mtim.tv_sec,
            status.st_mtim.tv_nsec,
            status.st_ctim.tv_sec,
            status.st_ctim.tv_nsec};
}

// Pages of the process's own rather than the allocator's: a record of several megabytes goes
// back to the system as soon as it is let go, whatever the allocator keeps for later. They are
// all filled at once, so they are put in place in one go rather than one fault at a time (the
// faults cost as much as the reading).
uint8_t* allocatePages(size_t size) {
    void* pages =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return pages == MAP_FAILED ? nullptr : static_cast<uint8_t*>(pages);
}

// Fills `size` bytes from the start of the file; false when it ends sooner or goes on after
// them.
bool readExactly(int descriptor, uint8_t* into, size_t size) {
    size_t done = 0;
    while (done <= size) {
        uint8_t beyond;
        uint8_t* at = done < size ? into + done : &beyond;
        const size_t wanted = done < size ? size - done : 1;
        const ssize_t n = ::pread(descriptor, at, wanted, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return done == size;
        done += static_cast<size_t>(n);
    }
    return false;
}

}  // namespace

std::optional<FileBytes::Identity> FileBytes::identityOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return identityFrom(status);
}

std::shared_ptr<const FileBytes> FileBytes::read(const std::filesystem::path& path,
                                                 size_t maxBytes) {
    const int descriptor = openRegularFile(path);
    if (descriptor < 0) return nullptr;
    std::shared_ptr<const FileBytes> result;
    for (int attempt = 0; attempt < 2 && !result; ++attempt) {
        struct stat before {};
        if (fstat(descriptor, &before) != 0 || before.st_size <= 0 ||
            static_cast<uintmax_t>(before.st_size) > maxBytes) {
            break;
        }
        const auto size = static_cast<size_t>(before.st_size);
        uint8_t* data = allocatePages(size);
        if (!data) break;
        struct stat after {};
        if (readExactly(descriptor, data, size) && fstat(descriptor, &after) == 0 &&
            identityFrom(after) == identityFrom(before)) {
            mprotect(data, size, PROT_READ);
            result.reset(new FileBytes(data, size, identityFrom(before)));
        } else {
            munmap(data, size);
        }
    }
    close(descriptor);
    return result;
}

FileBytes::~FileBytes() {
    munmap(data_, size_);
}

}  // namespace ns
