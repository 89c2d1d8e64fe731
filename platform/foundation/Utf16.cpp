/*
 * Converts between UTF-8 and UTF-16 and counts UTF-16 units. decodeAt reads one UTF-8 character at
 * a time, turning each invalid byte into U+FFFD, and unitsOf gives its width in units.
 * utf16Length, utf8ByteRange and toUtf16 walk the input with these two. utf16Substring and
 * utf16Prefix cut out the byte range utf8ByteRange finds, and toUtf8 writes code points back
 * through appendUtf8.
 */
#include "platform/foundation/Utf16.h"

#include <limits>

namespace ns {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
    char32_t codePoint;
    size_t bytes;  // bytes consumed from the input
};

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes one character at `pos`; an invalid sequence yields U+FFFD for its first byte only.
Decoded decodeAt(std::string_view text, size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) return {lead, 1};

    size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // The lead byte fixes the length and keeps its payload bits; a stray continuation byte
    // (10xxxxxx), or a byte from 0xF8 up, matches none of these and becomes one U+FFFD.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return {kReplacement, 1};
    }
    if (pos + length > text.size()) return {kReplacement, 1};
    for (size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(byte)) return {kReplacement, 1};
        value = (value << 6) | (byte & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    // Checking against minimum refuses overlong forms. C0 80 would decode to 0, so C0 alone yields
    // U+FFFD, and 80 then yields another: two units in all.
    if (value < minimum || surrogate || value > 0x10FFFF) return {kReplacement, 1};
    return {value, length};
}

size_t unitsOf(char32_t codePoint) {
    return codePoint >= 0x10000 ? 2 : 1;
}

}  // namespace

void appendUtf8(std::string& out, char32_t codePoint) {
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (surrogate || codePoint > 0x10FFFF) codePoint = kReplacement;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

size_t utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (size_t pos = 0; pos < utf8.size();) {
        const Decoded d = decodeAt(utf8, pos);
        units += unitsOf(d.codePoint);
        pos += d.bytes;
    }
    return units;
}

std::optional<std::pair<size_t, size_t>> utf8ByteRange(std::string_view utf8, size_t location,
                                                       size_t length) {
    // location + length stops at SIZE_MAX instead of wrapping, so a huge length simply means up to
    // the end of the text.
    const size_t end = length > std::numeric_limits<size_t>::max() - location
                           ? std::numeric_limits<size_t>::max()
                           : location + length;
    std::optional<size_t> firstByte;
    size_t lastByte = 0;
    size_t unit = 0;
    for (size_t pos = 0; pos < utf8.size() && unit < end;) {
        const Decoded d = decodeAt(utf8, pos);
        const size_t next = unit + unitsOf(d.codePoint);
        // A character is taken only when it starts at or after location and ends by end. For "a😀b"
        // with location 2 and length 2, 😀 spans units 1 to 3 and is left out, while b spans 3 to 4
        // and is in, giving bytes (5, 6). The loop stops once a character overruns end, so the
        // characters taken are contiguous.
        if (unit >= location && next <= end) {
            if (!firstByte) firstByte = pos;
            lastByte = pos + d.bytes;
        }
        unit = next;
        pos += d.bytes;
    }
    // A length of 0, or a range falling inside one surrogate pair, takes no character;
    // utf16Substring turns that into an empty string.
    if (!firstByte) return std::nullopt;
    return std::make_pair(*firstByte, lastByte);
}

std::string utf16Substring(std::string_view utf8, size_t location, size_t length) {
    const auto range = utf8ByteRange(utf8, location, length);
    if (!range) return {};
    return std::string(utf8.substr(range->first, range->second - range->first));
}

std::string utf16Prefix(std::string_view utf8, size_t maxUnits) {
    return utf16Substring(utf8, 0, maxUnits);
}

std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    // Each UTF-16 unit comes from at least one input byte, so the byte count bounds the output.
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        const Decoded d = decodeAt(utf8, pos);
        if (d.codePoint >= 0x10000) {
            // U+1F600 gives v = 0xF600, then 0xD83D (0xD800 + 0x3D) and 0xDE00 (0xDC00 + 0x200).
            const char32_t v = d.codePoint - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(d.codePoint);
        }
        pos += d.bytes;
    }
    return out;
}

std::string toUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size() * 3);
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        // A high surrogate pairs only with a low one right after it; the extra ++i consumes both.
        if (high && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            const char32_t cp =
                0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00);
            appendUtf8(out, cp);
            ++i;
        } else if (high || low) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace ns
