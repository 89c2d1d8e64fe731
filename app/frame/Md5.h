#pragma once

#include <string>
#include <string_view>

// The form in which every password travels: the MD5 of the MD5 of the text, both in
// lowercase hexadecimal. Neither hash is ever written to the console.
class Md5 {
  public:
    // The password form: md52(md52(text)).
    std::string md5(std::string_view text) const;
    // The MD5 of the text's UTF-8 bytes up to the first zero byte, as 32 lowercase hex digits.
    std::string md52(std::string_view text) const;
};
