#pragma once

#include <map>
#include <string>
#include <string_view>

namespace net {

// Percent-escapes UTF-8 text byte by byte. Letters, digits and "-._~/?" stay as they are; every
// other byte becomes "%XX" with uppercase hex digits.
std::string percentEscape(std::string_view utf8);

// The body of a form POST: "key=value" pairs in ascending key order (byte-wise comparison),
// joined by "&", keys and values escaped with `percentEscape`.
std::string formBody(const std::map<std::string, std::string>& form);

// Reads a form body back: pairs split at "&", key and value at the first "=", "+" is a blank and
// "%XX" the byte it names. A malformed escape is kept as written; a later duplicate key wins.
std::map<std::string, std::string> decodeForm(std::string_view body);

}  // namespace net
