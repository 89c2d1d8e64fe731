#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace ns {

struct Reply;

// Console output: lines on standard error, safe from any thread, each in one form
//
//     21:47:02.123 [info] the message
//
// (local time to the millisecond, the level in brackets). A message of several lines becomes
// that many log lines, written together. Debug lines are what only a developer wants; they are
// written only when asked for: `setLogVerbose(true)` (the app's `--verbose`) or the environment
// variable VANTORO_VERBOSE set to anything but "" or "0".
//
// Secrets never reach the log. A key counts as secret when it contains "token", "password",
// "pwd" or "secret", in any letter case; its value is written as "***".
//
// A line longer than kMaxLogLineBytes is cut there (never inside a UTF-8 sequence) and ends
// with "… (N bytes)", N being the whole line's size, so one huge value cannot flood the log.

constexpr size_t kMaxLogLineBytes = 4096;

enum class LogLevel { Debug, Info, Warning, Error };

// An info line.
void log(std::string_view line);
void log(LogLevel level, std::string_view line);

void setLogVerbose(bool verbose);
bool logIsVerbose();

// A request form as a JSON object (keys in order) with the secret values masked.
std::string redactForm(const std::map<std::string, std::string>& form);
// Logs `prefix`, a blank and the redacted form.
void logForm(std::string_view prefix, const std::map<std::string, std::string>& form);

// A reply body re-serialised as compact JSON, members in the order sent, with the value of every
// secret key masked, at any depth. A body that is not JSON (or nested too deeply to be read, see parseJson) becomes
// "<N bytes, not JSON>", so that nothing in it leaks.
std::string redactReply(std::string_view bytes);
// Logs `prefix`, a blank and the redacted reply. The text is redacted while it is read, and
// read only as far as a line goes: a reply too long for one is cut like any line, but its note
// gives the size of the line with the reply as received, and what comes after the cut is not
// looked at (not even to see whether it is JSON). So a reply of any size costs no more than a
// line.
void logReply(std::string_view prefix, std::string_view bytes);
// The same line for a reply already decoded (`reply.decoded`), written from its values without
// reading the text again; the members come in the decoded object's (key) order.
void logReply(std::string_view prefix, const Reply& reply);

// Sends every message, debug ones included, unformatted, to `sink` instead of standard error;
// nullptr restores standard error.
void setLogSinkForTesting(std::function<void(std::string_view)> sink);

}  // namespace ns
