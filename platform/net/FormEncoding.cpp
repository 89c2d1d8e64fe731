/*
 * Escapes and reads back form bodies. formBody joins a map's pairs with percentEscape. decodeForm
 * splits a body back into a map and unescapes each side with unescape.
 */
#include "platform/net/FormEncoding.h"

#include <optional>

namespace net {
namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/' || c == '?';
}

std::optional<int> hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return std::nullopt;
}

std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size()) {
            auto high = hexValue(text[i + 1]);
            auto low = hexValue(text[i + 2]);
            if (high && low) {
                out += static_cast<char>(*high * 16 + *low);
                i += 2;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string percentEscape(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            out += c;
        } else {
            out += '%';
            // High nibble, then low: byte 0xE4 gives "%E4".
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string formBody(const std::map<std::string, std::string>& form) {
    std::string body;
    for (const auto& [key, value] : form) {
        if (!body.empty()) body += '&';
        body += percentEscape(key);
        body += '=';
        body += percentEscape(value);
    }
    return body;
}

std::map<std::string, std::string> decodeForm(std::string_view body) {
    std::map<std::string, std::string> form;
    while (!body.empty()) {
        size_t end = body.find('&');
        std::string_view pair = body.substr(0, end);
        // When find returns npos this was the last pair, and substr(0, npos) already took it
        // whole.
        body = end == std::string_view::npos ? std::string_view{} : body.substr(end + 1);
        // Empty pairs, as from "a=1&&b=2" or a trailing '&', are skipped.
        if (pair.empty()) continue;
        size_t equals = pair.find('=');
        std::string key = unescape(pair.substr(0, equals));
        // A pair without '=' reads as a key with an empty value.
        std::string value =
            equals == std::string_view::npos ? std::string{} : unescape(pair.substr(equals + 1));
        form[std::move(key)] = std::move(value);
    }
    return form;
}

}  // namespace net
