// Hostile record files: whatever the bytes, decoding ends without a crash, and a record the
// encoder agrees to write reads back.
#include "platform/store/KeyedArchiver.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto record = ns::KeyedArchiver::unarchiveObjectWithData(std::span(data, size));
    if (!record) return 0;
    const auto written = ns::KeyedArchiver::archivedData(*record);
    if (!written.empty() && !ns::KeyedArchiver::unarchiveObjectWithData(written)) {
        __builtin_trap();  // written, yet unreadable: the next launch would lose the record
    }
    return 0;
}
