#include "platform/media/ByteStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace media {

FileByteStore::FileByteStore(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
        length_ = info.st_size;
    } else if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileByteStore::~FileByteStore() {
    if (fd_ >= 0) ::close(fd_);
}

int64_t FileByteStore::read(int64_t offset, uint8_t* buffer, int64_t size) {
    if (fd_ < 0) return kFailed;
    if (offset >= length_) return 0;
    const ssize_t n = ::pread(fd_, buffer, static_cast<size_t>(size), offset);
    return n < 0 ? kFailed : n;
}

bool FileByteStore::contains(int64_t, int64_t) const {
    return fd_ >= 0;
}

void SparseBytes::insert(int64_t offset, std::string_view bytes) {
    if (bytes.empty()) return;
    int64_t start = offset;
    int64_t end = offset + static_cast<int64_t>(bytes.size());
    // Every segment that overlaps or touches [start, end) merges into one.
    auto first = segments_.upper_bound(start);
    if (first != segments_.begin()) {
        auto before = std::prev(first);
        if (before->first + static_cast<int64_t>(before->second.size()) >= start) first = before;
    }
    auto last = first;
    while (last != segments_.end() && last->first <= end) ++last;
    if (first == last) {
        segments_.emplace(start, std::string(bytes));
        return;
    }
    const int64_t mergedStart = std::min(start, first->first);
    auto back = std::prev(last);
    const int64_t mergedEnd =
        std::max(end, back->first + static_cast<int64_t>(back->second.size()));
    std::string merged(static_cast<size_t>(mergedEnd - mergedStart), '\0');
    for (auto it = first; it != last; ++it)
        std::memcpy(merged.data() + (it->first - mergedStart), it->second.data(), it->second.size());
    // The newest bytes win where they overlap older ones.
    std::memcpy(merged.data() + (start - mergedStart), bytes.data(), bytes.size());
    segments_.erase(first, last);
    segments_.emplace(mergedStart, std::move(merged));
}

std::string_view SparseBytes::contiguousFrom(int64_t offset) const {
    auto it = segments_.upper_bound(offset);
    if (it == segments_.begin()) return {};
    --it;
    const int64_t end = it->first + static_cast<int64_t>(it->second.size());
    if (offset >= end) return {};
    return std::string_view(it->second).substr(static_cast<size_t>(offset - it->first));
}

bool SparseBytes::contains(int64_t offset, int64_t size) const {
    if (size <= 0) return true;
    return static_cast<int64_t>(contiguousFrom(offset).size()) >= size;
}

LoaderByteStore::LoaderByteStore(std::string url, ResourceLoader& loader)
    : url_(std::move(url)), loader_(loader) {}

LoaderByteStore::~LoaderByteStore() {
    // The delegate may keep requests it was given; they must not call back into this store.
    for (auto* request : {&infoRequest_, &dataRequest_}) {
        if (*request) {
            (*request)->onData = nullptr;
            (*request)->onContentInformation = nullptr;
            (*request)->onFinished = nullptr;
            if (!(*request)->isFinished()) loader_.cancel(*request);
        }
    }
}

std::shared_ptr<LoadingRequest> LoaderByteStore::makeRequest(bool contentInformation,
                                                             int64_t offset, int64_t size) {
    auto request = std::make_shared<LoadingRequest>(url_, contentInformation, offset, size);
    std::weak_ptr<LoaderByteStore> weak = shared_from_this();
    request->onData = [weak](int64_t at, std::string_view bytes) {
        if (auto self = weak.lock()) {
            self->bytes_.insert(at, bytes);
            self->changed();
        }
    };
    request->onContentInformation = [weak, raw = request.get()] {
        auto self = weak.lock();
        if (!self) return;
        const int64_t length = raw->contentInformationRequest()->contentLength();
        if (length > 0 && self->length_ < 0) {
            self->length_ = length;
            self->changed();
        }
    };
    request->onFinished = [weak, raw = request.get()] {
        auto self = weak.lock();
        if (!self) return;
        // Without a length nothing can be read; a failed data request is asked again at the
        // next read that misses.
        if (raw->errorCode() != 0 && self->length_ < 0) self->failed_ = true;
        if (self->dataRequest_.get() == raw) self->dataRequest_.reset();
        self->changed();
    };
    return request;
}

void LoaderByteStore::start() {
    if (infoRequest_) return;
    infoRequest_ = makeRequest(true, 0, 2);
    loader_.load(infoRequest_);
}

void LoaderByteStore::changed() {
    if (onChange) onChange();
}

int64_t LoaderByteStore::read(int64_t offset, uint8_t* buffer, int64_t size) {
    if (failed_) return kFailed;
    if (length_ >= 0 && offset >= length_) return 0;
    std::string_view here = bytes_.contiguousFrom(offset);
    if (!here.empty()) {
        const int64_t n = std::min<int64_t>(size, static_cast<int64_t>(here.size()));
        std::memcpy(buffer, here.data(), static_cast<size_t>(n));
        return n;
    }
    if (length_ >= 0) requestFrom(offset);
    return kMissing;
}

void LoaderByteStore::requestFrom(int64_t offset) {
    if (dataRequest_ && !dataRequest_->isFinished()) {
        const DataRequest* running = dataRequest_->dataRequest();
        const int64_t at = running->currentOffset();
        if (offset >= at && offset < running->requestedEnd() && offset - at <= kReadAheadWait)
            return;
        auto old = std::move(dataRequest_);
        old->onData = nullptr;
        old->onFinished = nullptr;
        loader_.cancel(old);
    }
    dataRequest_ = makeRequest(false, offset, length_ - offset);
    // The delegate may answer (and finish) inside `load`.
    auto request = dataRequest_;
    loader_.load(request);
}

bool LoaderByteStore::contains(int64_t offset, int64_t size) const {
    if (length_ >= 0) size = std::min(size, length_ - offset);
    return bytes_.contains(offset, size);
}

}  // namespace media
