/*
 * Three byte stores over a file descriptor, plus the sparse cache behind the loader-backed one.
 * LoaderByteStore drives a content-information request and then at most one data request at a
 * time. Their callbacks write into SparseBytes and notify the reader through onChange. Reads that
 * miss start or redirect the data request. Its end decides whether to continue from the first
 * missing byte, wait for the next miss, or fail once the no-progress limit has passed.
 */
#include "platform/media/ByteStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/foundation/RegularFile.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Sandbox.h"

namespace media {

FileByteStore::FileByteStore(const std::string& path) {
    fd_ = ns::openRegularFile(path);
    struct stat info {};
    // When fstat fails the descriptor is closed, so hasFailed reports true and reads answer
    // kFailed.
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0) {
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
    // At or past the end the answer is 0, never a short pread.
    if (offset >= length_) return 0;
    const ssize_t n = ::pread(fd_, buffer, static_cast<size_t>(size), offset);
    return n < 0 ? kFailed : n;
}

// An open file holds every byte, so the range is not looked at.
bool FileByteStore::contains(int64_t, int64_t) const {
    return fd_ >= 0;
}

namespace {

// An unnamed file in `folder` (a named one, unlinked at once, where the file system has no
// unnamed ones); -1 when none can be made.
int anonymousFile(const std::filesystem::path& folder) {
    // O_TMPFILE makes a file with no name. Where that fails, mkostemp makes a named one, which is
    // unlinked at once so that only the descriptor keeps it.
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string name = (folder / "media-bytes-XXXXXX").string();
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(name.c_str());
    return named;
}

}  // namespace

// fd_ stays -1 when no file could be made; every insert then answers false.
SparseBytes::SparseBytes() : fd_(anonymousFile(ns::Sandbox::tmp())) {}

SparseBytes::~SparseBytes() {
    if (fd_ >= 0) ::close(fd_);
}

bool SparseBytes::insert(int64_t offset, std::string_view bytes) {
    if (bytes.empty()) return true;
    if (fd_ < 0 || offset < 0) return false;
    // pwrite may write fewer bytes than asked, so it loops. A zero or negative count fails the
    // insert before the ranges are touched.
    for (size_t written = 0; written < bytes.size();) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + written, bytes.size() - written,
                                   static_cast<off_t>(offset + static_cast<int64_t>(written)));
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    int64_t start = offset;
    int64_t end = offset + static_cast<int64_t>(bytes.size());
    // Every range that overlaps or touches [start, end) merges into one.
    auto first = ranges_.upper_bound(start);
    // The range just before start also merges when it ends at or after start. For example, with
    // {0→10, 20→30}, inserting 10 bytes at 10 starts from 0→10, takes in 20→30 too (20 ≤ 20), and
    // leaves the single range 0→30.
    if (first != ranges_.begin() && std::prev(first)->second >= start) --first;
    auto last = first;
    while (last != ranges_.end() && last->first <= end) {
        start = std::min(start, last->first);
        end = std::max(end, last->second);
        ++last;
    }
    ranges_.erase(first, last);
    ranges_.emplace(start, end);
    return true;
}

int64_t SparseBytes::contiguousLength(int64_t offset) const {
    // Only the last range starting at or before offset can hold it. With {0→10}, offset 4 gives 6,
    // and offset 12 gives max(0, −2) = 0.
    auto it = ranges_.upper_bound(offset);
    if (it == ranges_.begin()) return 0;
    --it;
    return std::max<int64_t>(0, it->second - offset);
}

int64_t SparseBytes::read(int64_t offset, uint8_t* buffer, int64_t size) const {
    const int64_t n = std::min(size, contiguousLength(offset));
    if (n <= 0) return 0;
    // The loop handles partial preads. A pread that returns 0 inside a kept range counts as a
    // failed read.
    for (int64_t done = 0; done < n;) {
        const ssize_t got = ::pread(fd_, buffer + done, static_cast<size_t>(n - done),
                                    static_cast<off_t>(offset + done));
        if (got <= 0) return -1;
        done += got;
    }
    return n;
}

bool SparseBytes::contains(int64_t offset, int64_t size) const {
    if (size <= 0) return true;
    return contiguousLength(offset) >= size;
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
    // shared_from_this needs the store to be owned by a shared_ptr. The callbacks hold it weakly,
    // so requests do not keep it alive.
    std::weak_ptr<LoaderByteStore> weak = shared_from_this();
    request->onData = [weak](int64_t at, std::string_view bytes) {
        auto self = weak.lock();
        if (!self || self->failed_) return;
        // A failed insert fails the store, but changed still fires so the reader sees kFailed.
        if (!self->bytes_.insert(at, bytes)) self->fail();
        self->changed();
    };
    // The request is captured as a raw pointer, which avoids the request owning a callback that
    // owns it.
    request->onContentInformation = [weak, raw = request.get()] {
        auto self = weak.lock();
        if (!self) return;
        const int64_t length = raw->contentInformationRequest()->contentLength();
        // Only the first positive length is taken; 0 or a later length is ignored.
        if (length > 0 && self->length_ < 0) {
            self->length_ = length;
            self->changed();
        }
    };
    request->onFinished = [weak, raw = request.get()] {
        auto self = weak.lock();
        if (!self) return;
        // Without a length nothing can be read; see dataRequestEnded for a failed data request.
        if (raw->errorCode() != 0 && self->length_ < 0) self->failed_ = true;
        // A replaced data request had its onFinished cleared, so only the current one reaches
        // dataRequestEnded.
        if (self->dataRequest_.get() == raw) self->dataRequestEnded(*raw);
        self->changed();
    };
    return request;
}

void LoaderByteStore::start() {
    if (infoRequest_) return;
    // Offset 0, two bytes, together with the content information.
    infoRequest_ = makeRequest(true, 0, 2);
    loader_.load(infoRequest_);
}

void LoaderByteStore::changed() {
    if (onChange) onChange();
}

void LoaderByteStore::fail() {
    failed_ = true;
    // The running request is detached first so that its cancellation does not call back into a
    // failed store.
    if (dataRequest_ && !dataRequest_->isFinished()) {
        auto old = std::move(dataRequest_);
        old->onData = nullptr;
        old->onFinished = nullptr;
        loader_.cancel(old);
    }
}

bool LoaderByteStore::gaveUp() {
    // Without a started wait nothing can time out.
    if (!waitingSince_ ||
        ns::RunLoop::main().now() - *waitingSince_ < kNoProgressLimitSeconds) {
        return false;
    }
    fail();
    return true;
}

void LoaderByteStore::dataRequestEnded(const LoadingRequest& request) {
    // Cleared first, so requestFrom below sees no request running.
    dataRequest_.reset();
    const DataRequest* data = request.dataRequest();
    if (request.errorCode() == 0) {
        waitingSince_.reset();
    } else if (data->currentOffset() - data->requestedOffset() >= kProgressBytes) {
        waitingSince_ = ns::RunLoop::main().now();
    } else if (gaveUp()) {
        return;
    }
    const bool brokeOffWithBytes =
        request.errorCode() != 0 && data->currentOffset() > data->requestedOffset();
    if (!brokeOffWithBytes || failed_ || length_ < 0) return;
    // Continues after bytes already kept. For example, if a request broke off at 300000 and
    // 300000..500000 came earlier, the next request starts at 500000, but only while that is below
    // both the requested end and the length.
    const int64_t next = data->currentOffset() + bytes_.contiguousLength(data->currentOffset());
    if (next < std::min(data->requestedEnd(), length_)) requestFrom(next);
}

int64_t LoaderByteStore::read(int64_t offset, uint8_t* buffer, int64_t size) {
    if (failed_) return kFailed;
    if (length_ >= 0 && offset >= length_) return 0;
    const int64_t n = bytes_.read(offset, buffer, size);
    if (n > 0) return n;
    if (n < 0) {
        fail();
        return kFailed;
    }
    // Data is asked for only once the length is known, since the request runs to the end.
    if (length_ >= 0) requestFrom(offset);
    // requestFrom may have given up, which failed the store.
    return failed_ ? kFailed : kMissing;
}

void LoaderByteStore::requestFrom(int64_t offset) {
    if (dataRequest_ && !dataRequest_->isFinished()) {
        const DataRequest* running = dataRequest_->dataRequest();
        const int64_t at = running->currentOffset();
        // For example, with the request at 100000, a miss at 150000 (50000 ≤ kReadAheadWait) just
        // waits. A miss at 200000, or at 90000, cancels it and asks again from the missing byte.
        if (offset >= at && offset < running->requestedEnd() && offset - at <= kReadAheadWait)
            return;
        auto old = std::move(dataRequest_);
        old->onData = nullptr;
        old->onFinished = nullptr;
        loader_.cancel(old);
    }
    if (gaveUp()) return;
    // The wait starts at the first data request and is not reset when a request is replaced.
    if (!waitingSince_) waitingSince_ = ns::RunLoop::main().now();
    dataRequest_ = makeRequest(false, offset, length_ - offset);
    // The delegate may answer (and finish) inside `load`.
    auto request = dataRequest_;
    loader_.load(request);
}

bool LoaderByteStore::contains(int64_t offset, int64_t size) const {
    // A range past the end counts up to the end; while the length is unknown the size is not
    // capped.
    if (length_ >= 0) size = std::min(size, length_ - offset);
    return bytes_.contains(offset, size);
}

}  // namespace media
