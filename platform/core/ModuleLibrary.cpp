#include "platform/core/ModuleLibrary.h"

#include "platform/core/ProgramLayout.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <system_error>

namespace ns {

namespace {

std::mutex& modulesMutex() {
    static std::mutex mutex;
    return mutex;
}

// Open modules by name. Never closed: what they made (the engine's processes, SDL's display)
// lives as long as the program.
std::map<std::string, void*>& openModules() {
    static std::map<std::string, void*> modules;
    return modules;
}

void* openModule(const std::string& name) {
    const std::string file = "lib" + name + ".so";
    std::string tried;
    for (const auto& folder : moduleFolders()) {
        const auto path = folder / file;
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) {
            tried += "\n  " + path.string() + ": not there";
            continue;
        }
        // Local: the module's names never stand in for the program's own.
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        const char* why = dlerror();
        tried += "\n  " + path.string() + ": " + (why ? why : "cannot be opened");
    }
    throw ModuleError("the module " + file + " cannot be opened:" + tried);
}

}  // namespace

std::vector<std::filesystem::path> moduleFolders() {
    return companionFolders(programFolder(), "", "lib/vantoro/modules", "modules");
}

void* moduleEntry(const std::string& name, const std::string& entry) {
    std::lock_guard lock(modulesMutex());
    auto& modules = openModules();
    auto found = modules.find(name);
    if (found == modules.end()) found = modules.emplace(name, openModule(name)).first;
    dlerror();
    void* address = dlsym(found->second, entry.c_str());
    if (!address) {
        throw ModuleError("the module lib" + name + ".so has no entry " + entry);
    }
    return address;
}

}  // namespace ns
