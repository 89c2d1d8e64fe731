// Hostile settings files (XML or binary property lists): reading ends without a crash, and what
// was read writes out as XML that reads back.
#include "platform/foundation/PropertyList.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto tree = ns::PropertyList::decode({reinterpret_cast<const char*>(data), size});
    if (!tree || !tree->is_object()) return 0;
    const std::string xml = ns::PropertyList::encodeXml(*tree);
    if (!ns::PropertyList::decode(xml)) __builtin_trap();
    return 0;
}
