// Any form, any bytes in its keys and values: the body reads back to the same form.
#include "platform/net/FormEncoding.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Pairs separated by 0x01, key and value by 0x02.
    std::map<std::string, std::string> form;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const size_t end = rest.find('\x01');
        std::string_view pair = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const size_t split = pair.find('\x02');
        form[std::string(pair.substr(0, split))] =
            split == std::string_view::npos ? std::string() : std::string(pair.substr(split + 1));
    }
    const std::string body = net::formBody(form);
    if (net::decodeForm(body) != form) __builtin_trap();
    (void)net::decodeForm({reinterpret_cast<const char*>(data), size});
    return 0;
}
