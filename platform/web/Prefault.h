#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace web {

// Maps in every page of a page picture's pixels with one call, before they are first read
// (`forWriting` false) or written. A picture is a few megabytes: taken page by page, the faults
// cost the main thread milliseconds on each new page it shows, and most on a virtual machine.
// Only whole pages inside the range are touched; a kernel without the call leaves them to fault
// as before.
inline void prefaultPages(const void* data, size_t bytes, bool forWriting) {
    if (!data) return;
    static const uintptr_t pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    uintptr_t start = reinterpret_cast<uintptr_t>(data);
    uintptr_t end = start + bytes;
    start = (start + pageSize - 1) & ~(pageSize - 1);
    end &= ~(pageSize - 1);
    if (end <= start) return;
    madvise(reinterpret_cast<void*>(start), end - start,
            forWriting ? MADV_POPULATE_WRITE : MADV_POPULATE_READ);
}

}  // namespace web
