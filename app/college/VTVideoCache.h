#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The video cache folder, Documents/vtPlayer: whole videos named by their cache names, and the
// download in progress in "temp.mp4".
namespace VTVideoCache {

inline constexpr const char* kFolderName = "vtPlayer";
inline constexpr const char* kTempName = "temp.mp4";

std::filesystem::path cacheFolder();
std::filesystem::path tempPath();

// The cache name of an address: the last piece of its path after "/", without the query or the
// fragment. "" when that piece cannot name a cached video: empty, ".", "..", or the name of the
// download in progress.
std::string cacheNameForAddress(const std::string& address);

// The cached video of that name, when it is a non-empty regular file inside the cache folder.
std::optional<std::filesystem::path> cachedFile(const std::string& cacheName);

// Puts a copy of `source` into the cache under `cacheName`: written under a name of its own
// first and then linked into place, so that a reader never sees half a file; an existing file
// of that name is kept. Whether the copy is there now.
bool storeCopy(const std::filesystem::path& source, const std::string& cacheName);

}  // namespace VTVideoCache
