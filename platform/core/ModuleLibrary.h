#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// Declares a module's entry, in the header of the interface it implements: the one name the
// module exports.
#define VANTORO_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

namespace ns {

// The heavy libraries (the browser engine, the video codecs, the desktop's display and sound)
// each sit behind an interface of their area, in a module of their own that the area opens the
// first time it is used: a program that never shows a web page, a video or a window never maps
// them.
//
// A module is the shared library lib<name>.so. It links none of the platform's libraries, so the
// program keeps the one copy of the run loop, the log and every other shared service; what the
// module needs of them reaches it through its interface. Modules are opened once and stay open
// until the process ends.

// A module that cannot be opened, or lacks the entry asked for. The message names the module,
// every place it was looked for and what the loader said.
class ModuleError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where modules are looked for, in order (see ProgramLayout.h): the running program's own folder
// (a program that travels with its modules), an install's lib/vantoro/modules, and the modules
// folder of the build tree that holds the program.
std::vector<std::filesystem::path> moduleFolders();

// The address of the function `entry` in the module `name`, opening the module the first time.
// Throws ModuleError. Safe from any thread.
void* moduleEntry(const std::string& name, const std::string& entry);

// `moduleEntry` with the entry's type.
template <typename Function>
Function* moduleFunction(const std::string& name, const std::string& entry) {
    return reinterpret_cast<Function*>(moduleEntry(name, entry));
}

}  // namespace ns
