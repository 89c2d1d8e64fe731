#include "platform/foundation/Log.h"

#include "platform/foundation/JsonValue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <vector>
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

// Without a lowered copy: replies hold hundreds of thousands of keys.
bool isSecretKey(std::string_view key) {
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    for (std::string_view word : {"token", "password", "pwd", "secret"}) {
        const auto found = std::search(key.begin(), key.end(), word.begin(), word.end(),
                                       [&](char a, char b) { return lower(a) == b; });
        if (found != key.end()) return true;
    }
    return false;
}

// Writes JSON back as compact JSON, exactly as the library dumps it, with the value of every
// secret key replaced by the mask. It is driven value by value, either while text is read
// (see `sax_parse`) or by a walk of a parsed value, so nothing of the document is kept: a reply
// of many megabytes costs no copy. Past `limit` bytes the output is only counted, which is all
// an overlong log line needs.
class MaskingWriter {
  public:
    // With `stopWhenFull`, reading stops (the parser is told to end) once `limit` bytes are
    // kept: nothing after them would be kept anyway.
    MaskingWriter(std::string& out, size_t limit, bool stopWhenFull = false)
        : out_(out), limit_(limit), stopWhenFull_(stopWhenFull), size_(out.size()) {}

    // The size of the whole output, kept or not.
    size_t size() const { return size_; }
    // Whether reading was stopped because the output was full.
    bool stopped() const { return stopWhenFull_ && out_.size() >= limit_; }

    bool null() { return scalar("null"); }
    bool boolean(bool value) { return scalar(value ? "true" : "false"); }
    bool number_integer(json::number_integer_t value) { return number(value); }
    bool number_unsigned(json::number_unsigned_t value) { return number(value); }
    bool number_float(json::number_float_t value, const json::string_t& = {}) {
        return scalar(json(value).dump());
    }
    bool string(const json::string_t& value) {
        if (begin() == Emit::Write) quoted(value);
        return !stopped();
    }
    bool binary(json::binary_t&) { return false; }  // text never holds any
    bool start_object(std::size_t = 0) { return open('{'); }
    bool key(const json::string_t& name) {
        if (skipFrom_) return true;
        if (!first_.back()) put(",");
        first_.back() = false;
        quoted(name);
        put(":");
        afterKey_ = true;
        maskNext_ = isSecretKey(name);
        return !stopped();
    }
    bool end_object() { return close('}'); }
    bool start_array(std::size_t = 0) { return open('['); }
    bool end_array() { return close(']'); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

  private:
    enum class Emit { Write, Masked, Skipped };

    template <class Number>
    bool number(Number value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return scalar(std::string_view(digits, static_cast<size_t>(end - digits)));
    }

    bool scalar(std::string_view text) {
        if (begin() == Emit::Write) put(text);
        return !stopped();
    }

    // The separator before a value, and whether the value itself is written.
    Emit begin() {
        if (skipFrom_) return Emit::Skipped;
        if (afterKey_) {
            afterKey_ = false;
        } else if (!first_.empty()) {
            if (!first_.back()) put(",");
            first_.back() = false;
        }
        if (!maskNext_) return Emit::Write;
        maskNext_ = false;
        put("\"");
        put(kMask);
        put("\"");
        return Emit::Masked;
    }

    // Nesting is refused where parseJson refuses it, so that both read the same documents.
    bool open(char bracket) {
        if (++depth_ > kMaxJsonDepth) return false;
        switch (begin()) {
            case Emit::Write:
                put(std::string_view(&bracket, 1));
                first_.push_back(true);
                break;
            case Emit::Masked:
                skipFrom_ = depth_;
                break;
            case Emit::Skipped:
                break;
        }
        return !stopped();
    }

    bool close(char bracket) {
        if (skipFrom_) {
            if (skipFrom_ == depth_) skipFrom_ = 0;
        } else {
            put(std::string_view(&bracket, 1));
            first_.pop_back();
        }
        --depth_;
        return !stopped();
    }

    void quoted(std::string_view text) {
        put("\"");
        size_t plain = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0x20 && c != '"' && c != '\\') continue;
            put(text.substr(plain, i - plain));
            plain = i + 1;
            switch (c) {
                case '"': put("\\\""); break;
                case '\\': put("\\\\"); break;
                case '\b': put("\\b"); break;
                case '\f': put("\\f"); break;
                case '\n': put("\\n"); break;
                case '\r': put("\\r"); break;
                case '\t': put("\\t"); break;
                default: {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    put(escaped);
                }
            }
        }
        put(text.substr(plain));
        put("\"");
    }

    void put(std::string_view text) {
        size_ += text.size();
        if (out_.size() < limit_) out_.append(text.substr(0, limit_ - out_.size()));
    }

    std::string& out_;
    const size_t limit_;
    const bool stopWhenFull_;
    size_t size_;
    std::vector<bool> first_;  // per open container: nothing written in it yet
    bool afterKey_ = false;
    bool maskNext_ = false;
    int depth_ = 0;
    int skipFrom_ = 0;  // the depth of the masked container being passed over, or 0
};

// Drives the writer through a parsed value, as the parser would.
void walk(const json& value, MaskingWriter& writer) {
    switch (value.type()) {
        case json::value_t::object:
            writer.start_object();
            for (const auto& [name, member] : value.items()) {
                writer.key(name);
                walk(member, writer);
            }
            writer.end_object();
            break;
        case json::value_t::array:
            writer.start_array();
            for (const auto& element : value)
                walk(element, writer);
            writer.end_array();
            break;
        case json::value_t::string:
            writer.string(value.get_ref<const std::string&>());
            break;
        case json::value_t::boolean:
            writer.boolean(value.get<bool>());
            break;
        case json::value_t::number_integer:
            writer.number_integer(value.get<json::number_integer_t>());
            break;
        case json::value_t::number_unsigned:
            writer.number_unsigned(value.get<json::number_unsigned_t>());
            break;
        case json::value_t::number_float:
            writer.number_float(value.get<json::number_float_t>());
            break;
        default:
            writer.null();
    }
}

std::string notJson(size_t bytes) {
    return "<" + std::to_string(bytes) + " bytes, not JSON>";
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

// At most kMaxLogLineBytes of a line of `wholeSize` bytes that begins with `head` (which
// holds at least one byte more than that), ending on a whole UTF-8 sequence, with the size
// noted.
std::string capped(std::string_view head, size_t wholeSize) {
    size_t cut = kMaxLogLineBytes;
    while (cut > 0 && (static_cast<unsigned char>(head[cut]) & 0xC0) == 0x80)
        --cut;
    std::string shortened(head.substr(0, cut));
    shortened += "… (";
    shortened += std::to_string(wholeSize);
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

namespace {

// A line already cut to size.
void write(LogLevel level, std::string_view line) {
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

// `prefix` and a blank, as the start of a line.
std::string lineStart(std::string_view prefix) {
    return joined(prefix, "");
}

// Logs a line whose start is in `line` and whose whole size the writer counted.
void logWritten(const std::string& line, const MaskingWriter& writer) {
    if (writer.size() > kMaxLogLineBytes) {
        write(LogLevel::Info, capped(line, writer.size()));
    } else {
        write(LogLevel::Info, line);
    }
}

}  // namespace

void log(LogLevel level, std::string_view whole) {
    if (whole.size() > kMaxLogLineBytes) {
        write(level, capped(whole, whole.size()));
    } else {
        write(level, whole);
    }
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
    std::string text;
    MaskingWriter writer(text, std::string::npos);
    if (!json::sax_parse(bytes.begin(), bytes.end(), &writer)) return notJson(bytes.size());
    return text;
}

void logReply(std::string_view prefix, std::string_view bytes) {
    std::string line = lineStart(prefix);
    const size_t start = line.size();
    MaskingWriter writer(line, kMaxLogLineBytes + 1, /*stopWhenFull=*/true);
    if (json::sax_parse(bytes.begin(), bytes.end(), &writer)) {
        logWritten(line, writer);
    } else if (writer.stopped()) {
        write(LogLevel::Info, capped(line, start + bytes.size()));
    } else {
        log(joined(prefix, notJson(bytes.size())));
    }
}

void logReply(std::string_view prefix, const Reply& reply) {
    std::string line = lineStart(prefix);
    MaskingWriter writer(line, kMaxLogLineBytes + 1);
    // The envelope's members in the library's order, "data" among them.
    writer.start_object();
    bool dataWritten = !reply.hasData;
    for (const auto& [name, member] : reply.root->items()) {
        if (!dataWritten && name > "data") {
            writer.key("data");
            walk(*reply.data, writer);
            dataWritten = true;
        }
        writer.key(name);
        walk(member, writer);
    }
    if (!dataWritten) {
        writer.key("data");
        walk(*reply.data, writer);
    }
    writer.end_object();
    logWritten(line, writer);
}

void setLogSinkForTesting(std::function<void(std::string_view)> replacement) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(replacement);
}

}  // namespace ns
