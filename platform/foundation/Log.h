#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace ns {

// Console output: plain lines on standard error, one write per line, safe from any thread.
//
// Secrets never reach the log. A key counts as secret when it contains "token", "password",
// "pwd" or "secret", in any letter case; its value is written as "***".
//
// A line longer than kMaxLogLineBytes is cut there (never inside a UTF-8 sequence) and ends
// with "… (N bytes)", N being the whole line's size, so one huge value cannot flood the log.

constexpr size_t kMaxLogLineBytes = 4096;

void log(std::string_view line);

// A request form as a JSON object (keys in order) with the secret values masked.
std::string redactForm(const std::map<std::string, std::string>& form);
// Logs `prefix`, a blank and the redacted form.
void logForm(std::string_view prefix, const std::map<std::string, std::string>& form);

// A reply body re-serialised as compact JSON with the value of every secret key masked, at any
// depth. A body that is not JSON (or nested too deeply to be read, see parseJson) becomes
// "<N bytes, not JSON>", so that nothing in it leaks.
std::string redactReply(std::string_view bytes);
// Logs `prefix`, a blank and the redacted reply.
void logReply(std::string_view prefix, std::string_view bytes);

// Sends every line to `sink` instead of standard error; nullptr restores standard error.
void setLogSinkForTesting(std::function<void(std::string_view)> sink);

}  // namespace ns
