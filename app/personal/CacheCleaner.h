#pragma once

#include <filesystem>
#include <optional>

// Empties the app's own Library/Caches. Only that folder of the sandbox is touched: when it is
// a symbolic link, or resolves to a place outside the sandbox, nothing is removed; a symbolic
// link inside it is removed itself, never what it points to. Failed removals are ignored and
// the folder itself stays. Afterwards the image download cache cleans its disk store.
namespace CacheCleaner {

void clearCaches();

// The app's caches folder when it may be emptied (see above), else nothing.
std::optional<std::filesystem::path> safeCachesFolder();

}  // namespace CacheCleaner
