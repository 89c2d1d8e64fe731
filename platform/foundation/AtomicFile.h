#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace ns {

enum class FileProtection {
    Default,    // readable as the process's file-creation mask allows
    OwnerOnly,  // mode 0600
};

// Replaces a file whole or not at all: the bytes go to a new file in the same folder, are
// flushed to disk, and that file is renamed over the old one. A failed write leaves the old
// file (or none) as it was and no temporary file behind. The folder must exist.
class AtomicFile {
  public:
    static bool write(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                      FileProtection protection = FileProtection::Default);

    // While set, every write stops after this many bytes, as a full disk would stop it, and
    // fails. nullopt lets writes through again.
    static void failWritesAfterBytesForTesting(std::optional<size_t> bytes);
};

}  // namespace ns
