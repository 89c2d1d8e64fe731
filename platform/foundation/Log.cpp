#include "platform/foundation/Log.h"

#include "platform/foundation/JsonValue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <mutex>

namespace ns {
namespace {

using json = nlohmann::json;

constexpr const char* kMask = "***";

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(std::string_view)>& sink() {
    static std::function<void(std::string_view)> current;
    return current;
}

bool isSecretKey(std::string_view key) {
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : {"token", "password", "pwd", "secret"}) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

void maskSecrets(json& value) {
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            if (isSecretKey(key)) {
                member = kMask;
            } else {
                maskSecrets(member);
            }
        }
    } else if (value.is_array()) {
        for (auto& element : value)
            maskSecrets(element);
    }
}

std::string joined(std::string_view prefix, std::string_view text) {
    std::string line(prefix);
    if (!line.empty()) line += ' ';
    line += text;
    return line;
}

std::string serialise(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// At most kMaxLogLineBytes of the line, ending on a whole UTF-8 sequence, with the size noted.
std::string capped(std::string_view line) {
    size_t cut = kMaxLogLineBytes;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    std::string shortened(line.substr(0, cut));
    shortened += "… (";
    shortened += std::to_string(line.size());
    shortened += " bytes)";
    return shortened;
}

}  // namespace

void log(std::string_view whole) {
    std::string shortened;
    std::string_view line = whole;
    if (whole.size() > kMaxLogLineBytes) {
        shortened = capped(whole);
        line = shortened;
    }
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(line);
        return;
    }
    std::string withNewline(line);
    withNewline += '\n';
    std::cerr.write(withNewline.data(), static_cast<std::streamsize>(withNewline.size()));
    std::cerr.flush();
}

std::string redactForm(const std::map<std::string, std::string>& form) {
    json object = json::object();
    for (const auto& [key, value] : form)
        object[key] = isSecretKey(key) ? kMask : value;
    return serialise(object);
}

void logForm(std::string_view prefix, const std::map<std::string, std::string>& form) {
    log(joined(prefix, redactForm(form)));
}

std::string redactReply(std::string_view bytes) {
    auto parsed = parseJson(bytes);
    if (!parsed) {
        std::string summary = "<";
        summary += std::to_string(bytes.size());
        summary += " bytes, not JSON>";
        return summary;
    }
    maskSecrets(*parsed);
    return serialise(*parsed);
}

void logReply(std::string_view prefix, std::string_view bytes) {
    log(joined(prefix, redactReply(bytes)));
}

void setLogSinkForTesting(std::function<void(std::string_view)> replacement) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(replacement);
}

}  // namespace ns
