#pragma once

#include <filesystem>
#include <optional>
#include <string>

class VTVideoTempFile;

// The video cache folder, Documents/vtPlayer: whole videos named by their cache names, and the
// downloads in progress, each in a file of its own (VTVideoTempFile). A run that ended in the
// middle of a download leaves its file behind; a later first use of the cache removes it.
namespace VTVideoCache {

inline constexpr const char* kFolderName = "vtPlayer";

std::filesystem::path cacheFolder();

// The cache name of an address: all of it after its last "/", query and fragment included, so
// addresses that differ only there are cached apart. "" when that text cannot be a file name in
// the cache folder (empty, ".", "..", a NUL, longer than a file name may be) or is a name of a
// download in progress ("temp.mp4", "temp.mp4.*"): such an address is played, never cached.
std::string cacheNameForAddress(const std::string& address);

// Removes the files of downloads that an earlier run left behind ("temp.mp4.*"), once for each
// cache folder: those of no process, or of one that is gone. The downloads of this run, those
// of another process still alive, and whatever is not a plain file are never touched. Every use
// of the cache begins so.
void removeLeftoverDownloads();

// The cached video of that name, when it is a non-empty regular file inside the cache folder.
std::optional<std::filesystem::path> cachedFile(const std::string& cacheName);

// Moves a whole download into the cache under `cacheName`. The download was written under a
// name of its own, so a reader never sees half a file and no other download's bytes can land
// under this name; an existing file of that name is kept (the first complete copy stays).
// Whether a cached video of that name is there now.
bool store(VTVideoTempFile& download, const std::string& cacheName);

}  // namespace VTVideoCache
