#include "platform/ui/ImageCache.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <span>
#include <system_error>
#include <utility>

#include "platform/foundation/RegularFile.h"
#include "platform/core/BackgroundPool.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StandIn.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Md5.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpClient.h"

namespace ui {

namespace fs = std::filesystem;

namespace {

constexpr double kDownloadTimeoutSeconds = 30;
constexpr double kDownloadOverallSeconds = 60;
constexpr const char* kDefaultFolder = "ImageCache";

// A store folder is one plain name inside Library/Caches.
std::string plainFolderName(std::string name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        return kDefaultFolder;
    }
    return name;
}

bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

bool isRealFolder(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::directory;
}

// The bytes of a regular file (never through a symbolic link); empty when there is none, or
// when it holds more than `maxBytes`: nothing a download may bring is that large, so such a
// file is no picture of ours, and it is not read at all.
std::string readStoredFile(const fs::path& path, uint64_t maxBytes) {
    const auto limit = static_cast<size_t>(std::min<uint64_t>(maxBytes, SIZE_MAX));
    return ns::readRegularFile(path, limit, false).value_or("");
}

void writeStoredFile(const fs::path& store, const fs::path& path, const std::string& bytes) {
    std::error_code error;
    // Only the store itself is made: a Caches folder that is gone (its sandbox removed) stays
    // gone.
    if (fs::symlink_status(store, error).type() == fs::file_type::not_found) {
        fs::create_directory(store, error);
    }
    if (!isRealFolder(store)) return;
    ns::AtomicFile::write(path,
                          std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Decoded pictures are four bytes a pixel, whether they have alpha or not.
size_t byteCost(const Image& image) {
    const Size size = image.size();
    return static_cast<size_t>(size.width * image.scale() * size.height * image.scale()) * 4;
}

// What a download has brought so far, shared by its streaming callbacks.
struct DownloadBody {
    std::string bytes;
    bool refused = false;
};

}  // namespace

struct ImageCache::Decoded {
    std::shared_ptr<Image> image;
    std::shared_ptr<const std::string> bytes;
};

ImageCache::Decoded ImageCache::decode(std::string bytes) {
    auto image = Image::fromData(bytes);
    if (!image) return {};
    return {std::move(image), std::make_shared<const std::string>(std::move(bytes))};
}

// What work off the main loop shares with its cache: whether the cache still wants what the
// work brings, and a lock that holds a reset (or the cache's end) back while a file is written.
struct ImageCache::Lifeline {
    std::mutex mutex;
    uint64_t generation = 0;
    bool alive = true;

    // Writes the store's file only while the cache is alive and not reset since `since`.
    void writeIfCurrent(uint64_t since, const fs::path& store, const fs::path& path,
                        const std::string& bytes) {
        std::lock_guard lock(mutex);
        if (alive && generation == since) writeStoredFile(store, path, bytes);
    }
};

ImageCache& ImageCache::shared() {
    if (auto* standIn = ns::StandIn<ImageCache>::current()) return *standIn;
    static ImageCache cache;
    return cache;
}

ImageCache::ImageCache(std::string folderName, net::HttpClient* client)
    : folderName_(plainFolderName(std::move(folderName))),
      client_(client),
      lifeline_(std::make_shared<Lifeline>()) {
    std::weak_ptr<Lifeline> alive = lifeline_;
    passObserver_ = ns::RunLoop::main().addPassObserver([this, alive] {
        if (!alive.lock()) return;
        dropOrphans();
        pixels_.trim();
    });
}

ImageCache::~ImageCache() {
    ns::RunLoop::main().removePassObserver(passObserver_);
    reset();
    std::lock_guard lock(lifeline_->mutex);
    lifeline_->alive = false;
}

std::function<bool()> ImageCache::currentCheck() const {
    std::weak_ptr<Lifeline> alive = lifeline_;
    const uint64_t generation = lifeline_->generation;
    return [alive, generation] {
        auto lifeline = alive.lock();
        return lifeline && lifeline->alive && lifeline->generation == generation;
    };
}

net::HttpClient& ImageCache::client() const {
    return client_ ? *client_ : net::HttpClient::shared();
}

ImageCache::LoadId ImageCache::loadImage(const std::string& url, Completion completion,
                                         std::weak_ptr<const void> owner) {
    const LoadId id = nextId_++;
    if (!net::isWebAddress(url)) {
        if (completion) completion(nullptr, "unsupported address \"" + url + "\"");
        return id;
    }
    if (auto image = imageFromMemoryCache(url)) {
        if (completion) completion(image, "");
        return id;
    }
    // Without an owner (or with one already gone) nothing cancels the load but the caller.
    const bool owned = !owner.expired();
    waiters_[id] = Waiter{url, std::move(completion), std::move(owner), owned};
    auto [download, started] = downloads_.try_emplace(url);
    download->second.waiters.push_back(id);
    if (started) {
        download->second.serial = ++lastDownloadSerial_;
        startDownload(url, download->second.serial);
    }
    return id;
}

void ImageCache::cancel(LoadId id) {
    auto waiter = waiters_.find(id);
    if (waiter == waiters_.end()) return;
    const std::string url = waiter->second.url;
    waiters_.erase(waiter);
    auto download = downloads_.find(url);
    if (download == downloads_.end()) return;
    std::erase(download->second.waiters, id);
    // A disk lookup or a decode cannot be called back; it ends by itself, holding no
    // connection, and is still the one work for its address should the picture be asked again.
    if (!download->second.waiters.empty() || download->second.requestId == 0) return;
    client().cancel(download->second.requestId);
    downloads_.erase(download);
}

ImageCache::Download* ImageCache::current(const std::string& url, uint64_t serial) {
    auto download = downloads_.find(url);
    if (download == downloads_.end() || download->second.serial != serial) return nullptr;
    return &download->second;
}

void ImageCache::dropOrphans() {
    if (waiters_.empty()) return;
    std::vector<LoadId> orphans;
    for (const auto& [id, waiter] : waiters_) {
        if (waiter.owned && waiter.owner.expired()) orphans.push_back(id);
    }
    for (LoadId id : orphans)
        cancel(id);
}

void ImageCache::startDownload(const std::string& url, uint64_t serial) {
    // The disk first, off the main loop; a miss goes on to the network while a load waits.
    ns::BackgroundPool::shared().postWithReply<Decoded>(
        [path = diskPathForURL(url), limit = maxDownloadBytes_] {
            return decode(readStoredFile(path, limit));
        },
        [this, url, serial, isCurrent = currentCheck()](Decoded& decoded) {
            if (!isCurrent()) return;
            Download* download = current(url, serial);
            if (!download) return;
            if (decoded.image) {
                finish(url, serial, remember(url, decoded), "");
            } else if (download->waiters.empty()) {
                downloads_.erase(url);
            } else {
                fetchFromNetwork(url, serial);
            }
        });
}

void ImageCache::fetchFromNetwork(const std::string& url, uint64_t serial) {
    net::HttpRequest request;
    request.method = "GET";
    request.url = url;
    request.timeoutSeconds = kDownloadTimeoutSeconds;
    request.totalTimeoutSeconds = kDownloadOverallSeconds;
    request.traffic = net::Traffic::Pictures;
    auto isCurrent = currentCheck();
    const fs::path store = diskCachePath();
    const fs::path path = diskPathForURL(url);
    // The body is taken chunk by chunk so that one over the limit is stopped as soon as it says
    // or shows so, before it has cost more than the limit.
    auto body = std::make_shared<DownloadBody>();
    const uint64_t limit = maxDownloadBytes_;
    auto refuse = [this, url, serial, body, isCurrent] {
        if (body->refused || !isCurrent()) return;
        body->refused = true;
        body->bytes = std::string();
        if (Download* download = current(url, serial); download && download->requestId != 0) {
            client().cancel(download->requestId);
            download->requestId = 0;
        }
        finish(url, serial, nullptr, "the picture is larger than the download limit");
    };
    request.onResponse = [body, limit, refuse](const net::HttpResponse& head) {
        const auto announced = head.contentLength();
        if (announced && *announced > limit) {
            refuse();
            return;
        }
        if (announced) body->bytes.reserve(static_cast<size_t>(*announced));
    };
    request.onData = [body, limit, refuse](std::string_view chunk) {
        if (body->refused) return;
        if (body->bytes.size() + chunk.size() > limit) {
            refuse();
            return;
        }
        body->bytes.append(chunk);
    };
    const uint64_t requestId = client().send(
        std::move(request),
        [this, url, serial, store, path, isCurrent, body](const net::HttpResponse&) {
            if (!isCurrent() || body->refused) return;
            // Past the point where the request can be cancelled: the decode runs out.
            if (Download* download = current(url, serial)) download->requestId = 0;
            // The file is written only while this cache still wants it: a decode that ends after
            // a reset, or after the cache went, leaves the disk alone.
            ns::BackgroundPool::shared().postWithReply<Decoded>(
                [store, path, bytes = std::move(body->bytes), lifeline = std::weak_ptr<Lifeline>(lifeline_),
                 generation = lifeline_->generation]() mutable {
                    auto decoded = decode(std::move(bytes));
                    auto alive = lifeline.lock();
                    if (decoded.image && alive) {
                        alive->writeIfCurrent(generation, store, path, *decoded.bytes);
                    }
                    return decoded;
                },
                [this, url, serial, isCurrent](Decoded& decoded) {
                    if (!isCurrent()) return;
                    auto image = decoded.image ? remember(url, decoded) : nullptr;
                    finish(url, serial, image, image ? "" : "the reply is no image");
                });
        },
        [this, url, serial, isCurrent, body](const net::HttpError& error) {
            if (!isCurrent() || body->refused) return;
            finish(url, serial, nullptr, error.description);
        });
    if (Download* download = current(url, serial)) download->requestId = requestId;
}

void ImageCache::finish(const std::string& url, uint64_t serial,
                        const std::shared_ptr<Image>& image, const std::string& error) {
    Download* download = current(url, serial);
    if (!download) return;
    const auto ids = std::move(download->waiters);
    downloads_.erase(url);
    // A completion may start or cancel loads: each waiter is taken out before it runs.
    for (LoadId id : ids) {
        auto waiter = waiters_.find(id);
        if (waiter == waiters_.end()) continue;
        Completion completion = std::move(waiter->second.completion);
        waiters_.erase(waiter);
        if (completion) completion(image, error);
    }
}

std::shared_ptr<Image> ImageCache::imageFromMemoryCache(const std::string& url) const {
    auto entry = memory_.find(url);
    if (entry == memory_.end()) return nullptr;
    // Recency is bookkeeping, not state a caller sees.
    auto& order = const_cast<std::list<std::string>&>(recency_);
    order.splice(order.begin(), order, entry->second.recency);
    return entry->second.image;
}

bool ImageCache::storeImageData(const std::string& url, const std::string& bytes) {
    auto decoded = decode(bytes);
    if (!decoded.image) return false;
    writeStoredFile(diskCachePath(), diskPathForURL(url), bytes);
    remember(url, decoded);
    return true;
}

std::shared_ptr<Image> ImageCache::remember(const std::string& url, const Decoded& decoded) {
    // The pixels are decoded again from the bytes kept with them, not from the disk store:
    // reading a file while drawing would hold the main loop, and a cleaned store would leave
    // the picture blank.
    auto image = Image::reloadable(
        *decoded.image, [bytes = decoded.bytes] { return *bytes; }, pixels_);
    auto entry = memory_.find(url);
    if (entry != memory_.end()) {
        memoryCost_ -= entry->second.cost;
        recency_.erase(entry->second.recency);
        memory_.erase(entry);
    }
    recency_.push_front(url);
    const size_t cost = byteCost(*image) + decoded.bytes->size();
    memory_.emplace(url, MemoryEntry{image, cost, recency_.begin()});
    memoryCost_ += cost;
    evictOverCost();
    return image;
}

void ImageCache::setMaxMemoryCost(size_t bytes) {
    maxMemoryCost_ = bytes;
    pixels_.setMaxBytes(bytes);
    evictOverCost();
}

void ImageCache::evictOverCost() {
    // The newest image stays even when it alone is over the limit.
    while (maxMemoryCost_ != 0 && memoryCost_ > maxMemoryCost_ && recency_.size() > 1) {
        auto entry = memory_.find(recency_.back());
        memoryCost_ -= entry->second.cost;
        memory_.erase(entry);
        recency_.pop_back();
    }
}

void ImageCache::clearMemory() {
    memory_.clear();
    recency_.clear();
    memoryCost_ = 0;
}

fs::path ImageCache::diskCachePath() const {
    return ns::Sandbox::caches() / folderName_;
}

fs::path ImageCache::diskPathForURL(const std::string& url) const {
    return diskCachePath() / ns::md5Hex(url);
}

std::vector<fs::path> ImageCache::storedFiles() const {
    std::vector<fs::path> files;
    const fs::path store = diskCachePath();
    if (!isRealFolder(store)) return files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(store, error)) {
        if (isRegularFile(entry.path())) files.push_back(entry.path());
    }
    return files;
}

uint64_t ImageCache::getSize() const {
    uint64_t bytes = 0;
    std::error_code error;
    for (const auto& file : storedFiles()) {
        const auto size = fs::file_size(file, error);
        if (!error) bytes += size;
    }
    return bytes;
}

size_t ImageCache::getDiskCount() const {
    return storedFiles().size();
}

void ImageCache::cleanDisk() {
    removeEntries(true);
}

void ImageCache::clearDisk() {
    removeEntries(false);
}

void ImageCache::removeEntries(bool expiredOnly) {
    const fs::path caches = ns::Sandbox::caches();
    const fs::path store = caches / folderName_;
    std::error_code error;
    // Only a real folder inside a real Caches folder: a link is never followed out of it.
    if (!isRealFolder(caches)) return;
    const auto storeType = fs::symlink_status(store, error).type();
    if (storeType == fs::file_type::not_found) return;
    if (storeType != fs::file_type::directory) {
        // Whatever stands in the store's place (a link, a file) goes itself.
        fs::remove(store, error);
        return;
    }

    struct Entry {
        fs::path path;
        fs::file_time_type written;
        uint64_t size;
    };
    std::vector<Entry> kept;
    uint64_t keptBytes = 0;
    const auto oldest =
        fs::file_time_type::clock::now() - std::chrono::duration_cast<fs::file_time_type::duration>(
                                               std::chrono::duration<double>(maxCacheAge_));
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(store, error))
        entries.push_back(entry.path());
    for (const auto& path : entries) {
        if (!isRegularFile(path)) {
            // Not an entry of ours: links are removed themselves, folders with what they hold
            // (remove_all follows no link either).
            fs::remove_all(path, error);
            continue;
        }
        const auto written = fs::last_write_time(path, error);
        if (!expiredOnly || error || written < oldest) {
            fs::remove(path, error);
            continue;
        }
        const auto size = fs::file_size(path, error);
        kept.push_back({path, written, error ? 0 : size});
        keptBytes += kept.back().size;
    }
    if (!expiredOnly || maxCacheSize_ == 0 || keptBytes <= maxCacheSize_) return;
    std::sort(kept.begin(), kept.end(),
              [](const Entry& a, const Entry& b) { return a.written < b.written; });
    for (const auto& entry : kept) {
        if (keptBytes <= maxCacheSize_ / 2) break;
        if (fs::remove(entry.path, error)) keptBytes -= entry.size;
    }
}

void ImageCache::reset() {
    {
        std::lock_guard lock(lifeline_->mutex);
        ++lifeline_->generation;
    }
    for (const auto& [url, download] : downloads_) {
        if (download.requestId != 0) client().cancel(download.requestId);
    }
    downloads_.clear();
    waiters_.clear();
    clearMemory();
}

}  // namespace ui
