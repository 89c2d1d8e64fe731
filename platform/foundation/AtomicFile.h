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

    // Removes what writes cut short (a crash, a kill, a power cut between the write and the
    // rename) left in the folder `below` (relative) under `root`: the files named as this class
    // names its temporary ones, ".<name>.<pid>.<n>.tmp", unless the process of that pid is
    // still running (it may be writing). The folder is reached from `root` one step at a time
    // and never through a symbolic link: where a step is one, nothing is removed. Only regular
    // files directly in the folder go; a symbolic link is neither followed nor removed, and
    // nothing else is touched. Answers how many were removed.
    static size_t removeLeftovers(const std::filesystem::path& root,
                                  const std::filesystem::path& below);

    // While set, every write stops after this many bytes, as a full disk would stop it, and
    // fails. nullopt lets writes through again.
    static void failWritesAfterBytesForTesting(std::optional<size_t> bytes);
};

}  // namespace ns
