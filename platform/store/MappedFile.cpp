#include "platform/store/MappedFile.h"

#include "platform/foundation/RegularFile.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ns {

std::shared_ptr<const MappedFile> MappedFile::map(const std::filesystem::path& path,
                                                  size_t maxBytes) {
    const int descriptor = openRegularFile(path);
    if (descriptor < 0) return nullptr;
    struct stat status {};
    void* data = MAP_FAILED;
    size_t size = 0;
    if (fstat(descriptor, &status) == 0 && status.st_size > 0 &&
        static_cast<uintmax_t>(status.st_size) <= maxBytes) {
        size = static_cast<size_t>(status.st_size);
        data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    }
    close(descriptor);
    if (data == MAP_FAILED) return nullptr;
    const Identity identity{static_cast<uint64_t>(status.st_dev),
                            static_cast<uint64_t>(status.st_ino),
                            size,
                            status.st_mtim.tv_sec,
                            status.st_mtim.tv_nsec,
                            status.st_ctim.tv_sec,
                            status.st_ctim.tv_nsec};
    return std::shared_ptr<const MappedFile>(
        new MappedFile(static_cast<const uint8_t*>(data), size, identity));
}

MappedFile::~MappedFile() {
    munmap(const_cast<uint8_t*>(data_), size_);
}

}  // namespace ns
