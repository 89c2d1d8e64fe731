// Hostile record files: whatever the bytes, decoding ends without a crash, and a record the
// encoder agrees to write reads back. Reading a few fields where they stand ends without a
// crash too, finds a record wherever the whole decoder does, and reads the same class and the
// same value of every field it finds.
#include "platform/store/KeyedArchiver.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

namespace {

// Equal, a real that is no number included.
bool sameScalar(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number_float() && b.is_number_float() && std::isnan(a.get<double>()))
        return std::isnan(b.get<double>());
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view names[] = {"consultVersion", "token", "user_name", "count"};
    const auto fields = ns::KeyedArchiver::scalarFieldsWithData(std::span(data, size), names);
    const auto record = ns::KeyedArchiver::unarchiveObjectWithData(std::span(data, size));
    if (!record) return 0;
    if (!fields || fields->className != record->className) __builtin_trap();
    for (const auto& [name, value] : fields->fields) {
        const nlohmann::json* whole = record->field(name);
        if (!whole || !sameScalar(*value, *whole)) __builtin_trap();
    }
    const auto written = ns::KeyedArchiver::archivedData(*record);
    if (!written.empty() && !ns::KeyedArchiver::unarchiveObjectWithData(written)) {
        __builtin_trap();  // written, yet unreadable: the next launch would lose the record
    }
    return 0;
}
