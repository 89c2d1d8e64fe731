#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace ns {

// Files are opened close-on-exec (no child process, the web engine's included, inherits them)
// and without waiting: a FIFO, a device or a socket standing where a file is expected is no
// file, and opening it never blocks the calling thread.

// A descriptor of the regular file at `path` for reading, or -1. With `followLinks` false a
// symbolic link at `path` itself is refused too. The caller closes it.
int openRegularFile(const std::filesystem::path& path, bool followLinks = true);

// The whole content of the regular file at `path`; nullopt when there is none, it cannot be
// read, or it holds more than `maxBytes`.
std::optional<std::string> readRegularFile(const std::filesystem::path& path,
                                           size_t maxBytes = static_cast<size_t>(-1),
                                           bool followLinks = true);

}  // namespace ns
