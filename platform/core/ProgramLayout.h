#pragma once

#include <filesystem>
#include <vector>

namespace ns {

// Where a program's companions (its modules, its resources) are found: always relative to the
// program itself, never at a place fixed when it was built, so a program copied elsewhere finds
// only what travels with it.

// The folder that holds the running program (/proc/self/exe); empty when it cannot be read.
std::filesystem::path programFolder();

// Where one kind of companion is looked for, in order, for a program in `program`:
//   <program>/<besideProgram>      travelling with the program (the folder itself when empty)
//   <program>/../<inInstall>       an install: <prefix>/bin/<program> beside <prefix>/lib/...
//                                  and <prefix>/share/...
//   <build tree>/<inBuild>         the build tree that holds the program: the nearest folder
//                                  above it with a CMakeCache.txt
// Only candidates are answered; whether one exists is the caller's question.
std::vector<std::filesystem::path> companionFolders(const std::filesystem::path& program,
                                                    const std::filesystem::path& besideProgram,
                                                    const std::filesystem::path& inInstall,
                                                    const std::filesystem::path& inBuild);

}  // namespace ns
