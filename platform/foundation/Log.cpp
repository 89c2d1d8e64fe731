#include "platform/foundation/Log.h"

#include "platform/foundation/JsonValue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

// Unknown until the first look, then whether debug lines are written.
enum class Verbosity { Unknown, Quiet, Verbose };
std::atomic<Verbosity> verbosity{Verbosity::Unknown};

Verbosity verbosityFromEnvironment() {
    const char* setting = std::getenv("VANTORO_VERBOSE");
    const bool verbose = setting && *setting && std::string_view(setting) != "0";
    return verbose ? Verbosity::Verbose : Verbosity::Quiet;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

// "21:47:02.123 [info] " for now.
std::string linePrefix(LogLevel level) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%02d:%02d:%02d.%03d [%s] ", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(millis), levelName(level));
    return prefix;
}

// Every line of the message with the prefix, so that no line leaves without it.
std::string formatted(LogLevel level, std::string_view message) {
    const std::string prefix = linePrefix(level);
    std::string text;
    size_t start = 0;
    do {
        const size_t end = std::min(message.find('\n', start), message.size());
        text += prefix;
        text += message.substr(start, end - start);
        text += '\n';
        start = end + 1;
    } while (start < message.size());
    return text;
}

}  // namespace

void setLogVerbose(bool verbose) {
    verbosity = verbose ? Verbosity::Verbose : Verbosity::Quiet;
}

bool logIsVerbose() {
    auto current = verbosity.load();
    if (current == Verbosity::Unknown) {
        current = verbosityFromEnvironment();
        verbosity = current;
    }
    return current == Verbosity::Verbose;
}

void log(std::string_view line) {
    log(LogLevel::Info, line);
}

void log(LogLevel level, std::string_view whole) {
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
    if (level == LogLevel::Debug && !logIsVerbose()) return;
    const std::string text = formatted(level, line);
    std::cerr.write(text.data(), static_cast<std::streamsize>(text.size()));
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
