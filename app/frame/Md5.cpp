#include "app/frame/Md5.h"

#include "platform/foundation/Md5.h"

std::string Md5::md52(std::string_view text) const {
    // The text is hashed as a C string: a zero character ends it.
    return ns::md5Hex(text.substr(0, text.find('\0')));
}

std::string Md5::md5(std::string_view text) const {
    return md52(md52(text));
}
