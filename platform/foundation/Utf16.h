#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ns {

// Text measured the way the platform's strings measure it: in UTF-16 code units, so a
// character outside the Basic Multilingual Plane (most emoji) counts as two.
//
// Every invalid byte of the UTF-8 input (a stray continuation byte, a truncated or overlong
// sequence, an encoded surrogate, a value above U+10FFFF) stands for one U+FFFD and so counts
// as one unit.
//
// Ranges never split a character: a character belongs to a range only when all of its units
// lie inside it. A prefix whose cut falls inside a surrogate pair therefore ends before the
// pair. Functions returning UTF-8 return slices of the input, byte for byte.

size_t utf16Length(std::string_view utf8);

// The longest prefix of at most `maxUnits` units.
std::string utf16Prefix(std::string_view utf8, size_t maxUnits);

// The characters within [location, location + length), clipped to the text.
std::string utf16Substring(std::string_view utf8, size_t location, size_t length);

// Byte offsets [first, second) of the characters within the unit range, clipped to the text;
// nullopt when no character is inside.
std::optional<std::pair<size_t, size_t>> utf8ByteRange(std::string_view utf8, size_t location,
                                                       size_t length);

std::u16string toUtf16(std::string_view utf8);

// Appends one code point in UTF-8; a value that is no character (a surrogate, or above
// U+10FFFF) is written as U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

// Unpaired surrogates become U+FFFD.
std::string toUtf8(std::u16string_view utf16);

}  // namespace ns
