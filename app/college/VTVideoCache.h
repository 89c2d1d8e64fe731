#pragma once

#include <filesystem>
#include <optional>
#include <string>

class VTVideoTempFile;

// The video cache folder, Documents/vtPlayer: whole videos named by their cache names, and the
// downloads in progress, each in a file of its own (VTVideoTempFile).
namespace VTVideoCache {

inline constexpr const char* kFolderName = "vtPlayer";

std::filesystem::path cacheFolder();

// The cache name of an address: the last piece of its path after "/", without the query or the
// fragment. "" when that piece cannot name a cached video: empty, ".", "..", or a name of a
// download in progress.
std::string cacheNameForAddress(const std::string& address);

// The cached video of that name, when it is a non-empty regular file inside the cache folder.
std::optional<std::filesystem::path> cachedFile(const std::string& cacheName);

// Moves a whole download into the cache under `cacheName`. The download was written under a
// name of its own, so a reader never sees half a file and no other download's bytes can land
// under this name; an existing file of that name is kept (the first complete copy stays).
// Whether a cached video of that name is there now.
bool store(VTVideoTempFile& download, const std::string& cacheName);

}  // namespace VTVideoCache
