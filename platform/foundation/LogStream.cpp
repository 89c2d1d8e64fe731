/*
 * Gathers each character written to the stream into one line and hands every finished line to log
 * at the stream's level; any unfinished rest goes on flush or destruction.
 */
#include "platform/foundation/LogStream.h"

namespace ns {

LogStream::LogStream(LogLevel level) : std::ostream(nullptr), buffer_(level) {
    // The base cannot be given buffer_ directly, since members are built after it.
    rdbuf(&buffer_);
}

LogStream::~LogStream() {
    buffer_.flushLine();
}

void LogStream::LineBuffer::flushLine() {
    if (line_.empty()) return;
    log(level_, line_);
    line_.clear();
}

LogStream::LineBuffer::int_type LogStream::LineBuffer::overflow(int_type character) {
    // An end-of-file marker appends nothing.
    if (traits_type::eq_int_type(character, traits_type::eof()))
        return traits_type::not_eof(character);
    if (traits_type::to_char_type(character) == '\n') {
        log(level_, line_);
        line_.clear();
    } else {
        line_ += traits_type::to_char_type(character);
    }
    return character;
}

int LogStream::LineBuffer::sync() {
    flushLine();
    return 0;
}

}  // namespace ns
