#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace ns {

// Removes the regular files directly in the folder `below` (relative) under `root` whose names
// `isLeftover` picks. The folder is reached from `root` one step at a time and never through a
// symbolic link: where a step is one, nothing is removed, so a link planted in the sandbox
// cannot lead a sweep to another folder's files. In the folder, a symbolic link or anything but
// a regular file is neither followed nor removed. Answers how many were removed.
size_t sweepFolder(const std::filesystem::path& root, const std::filesystem::path& below,
                   const std::function<bool(std::string_view name)>& isLeftover);

}  // namespace ns
