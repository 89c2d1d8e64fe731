#pragma once

#include <string>
#include <string_view>

namespace ns {

// The MD5 digest of `bytes` as 32 lowercase hexadecimal characters.
std::string md5Hex(std::string_view bytes);

}  // namespace ns
