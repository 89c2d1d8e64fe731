#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/Image.h"

namespace net {
class HttpClient;
}

namespace ui {

// Images by address, shared by every screen: a memory cache, a disk store under the sandbox's
// Library/Caches and downloads through net::HttpClient (GET).
//
// A load looks in memory first and answers at once, before `loadImage` returns. Otherwise it
// looks on disk, then downloads; reading the disk, decoding and storing happen off the main
// loop, and the answer always comes later on the main loop. Concurrent loads of one address
// share one download; each load is answered once, unless cancelled.
//
// At any moment an address has at most one disk lookup or download: a load cancelled while its
// lookup, or the decode of its reply, is under way lets that work run out (it holds no
// connection), and a load of the same address asked for meanwhile waits for it instead of
// starting another; a lookup that ends with nobody waiting goes no further. A download on the
// wire that nobody waits for any more is cancelled.
//
// A reply that fails, has a status other than 2xx or is no image (a picture over the pixel
// budget counts as none) is answered with no image and is stored nowhere. A download fails
// after 30 s without a byte, and after 60 s in all however steadily bytes come, as requests to
// the server do; it also fails, and is stopped, as soon as its reply announces or brings more
// than `maxDownloadBytes()`, so what a server sends never costs more memory than that. An
// address that is not http:// or https:// fails at once.
//
// The disk store keeps one file per address, named by the address's MD5 in hexadecimal, in
// `diskCachePath()` (Library/Caches/<folder> of the current sandbox, looked up at each use).
// A file is on disk before its load is answered. A stored file larger than a download may be
// (`maxDownloadBytes()`) was not written by the cache: it is a miss, left unread, and the
// download that follows replaces it.
//
// Everything but the constructor runs on the main loop.
class ImageCache {
  public:
    using LoadId = uint64_t;
    // `image` is null when the load failed; `error` then says why.
    using Completion =
        std::function<void(const std::shared_ptr<Image>& image, const std::string& error)>;

    // The instance screens use; its store is Library/Caches/"ImageCache".
    static ImageCache& shared();

    // `client` null: net::HttpClient::shared(). The client must outlive the cache.
    explicit ImageCache(std::string folderName = "ImageCache", net::HttpClient* client = nullptr);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // Starts a load (see the class comment). The id is never 0, also for loads answered at once.
    // With an `owner` (the view the image is for), the load is cancelled at the end of the first
    // pass of the main loop after the owner is gone, and with it a download nobody else waits
    // for: a screen that closes stops fetching its pictures.
    LoadId loadImage(const std::string& url, Completion completion,
                     std::weak_ptr<const void> owner = {});
    // The load's completion will not run. A download nobody waits for any more is cancelled.
    // Unknown and finished loads are ignored.
    void cancel(LoadId id);

    std::shared_ptr<Image> imageFromMemoryCache(const std::string& url) const;
    // Decodes `bytes` and keeps the image in memory and on disk (written now); false, and
    // nothing stored, when the bytes are no image.
    bool storeImageData(const std::string& url, const std::string& bytes);

    // Store: Library/Caches/<folder> of the current sandbox.
    std::filesystem::path diskCachePath() const;
    std::filesystem::path diskPathForURL(const std::string& url) const;
    // Bytes of the regular files in the store, and their number.
    uint64_t getSize() const;
    size_t getDiskCount() const;

    // Entries expire `maxCacheAge` seconds after they were last written (one week by default).
    double maxCacheAge() const { return maxCacheAge_; }
    void setMaxCacheAge(double seconds) { maxCacheAge_ = seconds; }
    // 0: no limit (the default). Over the limit, the clean-up removes the oldest entries until
    // the store holds at most half of it.
    uint64_t maxCacheSize() const { return maxCacheSize_; }
    void setMaxCacheSize(uint64_t bytes) { maxCacheSize_ = bytes; }

    // Removes expired entries (and, over the size limit, the oldest ones), synchronously. Works
    // only inside the sandbox's Library/Caches: a store that is a symbolic link, or that lies
    // elsewhere, is not followed; a symbolic link or anything but a regular file inside the
    // store is removed itself, never what it points to.
    void cleanDisk();
    // Removes every entry of the store, with the same care.
    void clearDisk();
    // Forgets every image held in memory.
    void clearMemory();

    // Bytes of decoded pixels (four a pixel) held in memory; 0 means no limit. Default: 64 MB.
    // Over it, the least recently used images leave the memory cache (the newest stays even
    // when it alone is over the limit), and after each pass of the main loop the pixels of the
    // cache's images that were not drawn since the pass before are let go, least recently drawn
    // first: a view keeps its image, which decodes its file of the disk store again when it is
    // next drawn. So many views showing pictures cost this budget plus what is on screen.
    size_t maxMemoryCost() const { return maxMemoryCost_; }
    void setMaxMemoryCost(size_t bytes);
    // Decoded bytes of the cache's images held now, in views or in the memory cache.
    size_t decodedBytes() const { return pixels_.heldBytes(); }

    // The largest reply body a download takes (default 16 MB: a phone photo is a few MB).
    uint64_t maxDownloadBytes() const { return maxDownloadBytes_; }
    void setMaxDownloadBytes(uint64_t bytes) { maxDownloadBytes_ = bytes; }

    // Downloads in flight and loads still waiting to be answered.
    size_t downloadCount() const { return downloads_.size(); }
    size_t pendingLoadCount() const { return waiters_.size(); }

    // Cancels every load and download and forgets the memory cache (a fresh start for tests and
    // the driver).
    void reset();

  private:
    struct Waiter {
        std::string url;
        Completion completion;
        std::weak_ptr<const void> owner;
        bool owned = false;
    };
    // The one piece of work under way for an address: its disk lookup, then its download, then
    // the decode of the reply. Work that ends answers only the download it was started for.
    struct Download {
        uint64_t serial = 0;
        uint64_t requestId = 0;  // the HTTP request while it is on the wire, else 0
        std::vector<LoadId> waiters;
    };
    struct MemoryEntry {
        std::shared_ptr<Image> image;
        size_t cost = 0;
        std::list<std::string>::iterator recency;
    };

    net::HttpClient& client() const;
    // Whether the cache is still the one that started the work (alive, not reset since).
    std::function<bool()> currentCheck() const;
    void startDownload(const std::string& url, uint64_t serial);
    void fetchFromNetwork(const std::string& url, uint64_t serial);
    // The download of `url` that `serial` started, while it is the one under way.
    Download* current(const std::string& url, uint64_t serial);
    // The download that `serial` started ended: every load waiting for it is answered.
    void finish(const std::string& url, uint64_t serial, const std::shared_ptr<Image>& image,
                const std::string& error);
    // A picture as decoded, with the bytes it was decoded from; empty for bytes that are none.
    struct Decoded;
    static Decoded decode(std::string bytes);
    // Keeps the image in memory, and answers it as one whose pixels count against the budget
    // and are decoded again, from the bytes kept with it, once let go. Those bytes count in the
    // memory cost too.
    std::shared_ptr<Image> remember(const std::string& url, const Decoded& decoded);
    void evictOverCost();
    void removeEntries(bool expiredOnly);
    // Cancels the loads whose owner is gone.
    void dropOrphans();
    // The regular files of the store (links and folders are not entries).
    std::vector<std::filesystem::path> storedFiles() const;

    std::string folderName_;
    net::HttpClient* client_;
    // Shared with work off the main loop, which answers and writes only while the cache and
    // its generation are the same (reset or destruction drops late answers).
    struct Lifeline;
    std::shared_ptr<Lifeline> lifeline_;
    uint64_t passObserver_ = 0;
    LoadId nextId_ = 1;
    uint64_t lastDownloadSerial_ = 0;
    std::map<LoadId, Waiter> waiters_;
    std::unordered_map<std::string, Download> downloads_;
    std::unordered_map<std::string, MemoryEntry> memory_;
    std::list<std::string> recency_;  // most recently used first
    size_t memoryCost_ = 0;
    size_t maxMemoryCost_ = 64 * 1024 * 1024;
    PixelPool pixels_{maxMemoryCost_};
    uint64_t maxDownloadBytes_ = 16 * 1024 * 1024;
    double maxCacheAge_ = 7 * 24 * 3600;
    uint64_t maxCacheSize_ = 0;
};

}  // namespace ui
