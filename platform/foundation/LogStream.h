#pragma once

#include <ostream>
#include <streambuf>
#include <string>

#include "platform/foundation/Log.h"

namespace ns {

// An output stream for code that writes to a stream: each line it is given becomes one line of
// the log at `level`; what is left without a newline goes when the stream is flushed or goes.
class LogStream : public std::ostream {
  public:
    explicit LogStream(LogLevel level);
    ~LogStream() override;
    LogStream(const LogStream&) = delete;
    LogStream& operator=(const LogStream&) = delete;

  private:
    class LineBuffer : public std::streambuf {
      public:
        explicit LineBuffer(LogLevel level) : level_(level) {}
        void flushLine();

      protected:
        int_type overflow(int_type character) override;
        int sync() override;

      private:
        LogLevel level_;
        std::string line_;
    };

    LineBuffer buffer_;
};

}  // namespace ns
