#include "app/college/VTVideoRequestTask.h"

#include "app/college/VTVideoCache.h"
#include "app/college/VTVideoTempFile.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/media/UrlAsset.h"
#include "platform/net/HttpClient.h"

#include <algorithm>

namespace {

// The platform's URL-loading error codes for the transport's kinds of failure.
long errorCodeOf(net::FailureKind kind) {
    switch (kind) {
        case net::FailureKind::TimedOut:
            return VTVideoRequestTask::kTimedOut;
        case net::FailureKind::NoNetwork:
            return -1009;
        case net::FailureKind::ConnectionLost:
            return -1005;
        case net::FailureKind::CannotConnect:
            return -1004;
        case net::FailureKind::CannotFindHost:
            return -1003;
        case net::FailureKind::BadURL:
            return -1002;
        case net::FailureKind::TooManyRedirects:
            return -1007;
        case net::FailureKind::HttpStatus:
            return VTVideoRequestTask::kBadServerResponse;
        case net::FailureKind::Other:
            break;
    }
    return -1;
}

}  // namespace

struct VTVideoRequestTask::Connection {
    net::HttpClient::RequestId id = 0;
};

std::shared_ptr<VTVideoRequestTask> VTVideoRequestTask::create() {
    return std::shared_ptr<VTVideoRequestTask>(new VTVideoRequestTask());
}

VTVideoRequestTask::VTVideoRequestTask()
    : file_(std::make_unique<VTVideoTempFile>(VTVideoCache::cacheFolder())) {}

VTVideoRequestTask::~VTVideoRequestTask() {
    cancel();
}

const std::string& VTVideoRequestTask::tempPath() const {
    return file_->path();
}

std::optional<std::string> VTVideoRequestTask::readStored(uint64_t at, size_t n) const {
    return file_->read(at, n);
}

void VTVideoRequestTask::setUrl(const std::string& url, uint64_t offset) {
    url_ = url;
    offset_ = offset;
    // A restart begins a new file: the old one may already be a cached video.
    if (responseCount_ > 0) file_ = std::make_unique<VTVideoTempFile>(VTVideoCache::cacheFolder());
    downloadingOffset_ = 0;
    start(offset);
}

void VTVideoRequestTask::continueLoading() {
    once_ = true;
    retry_.reset();
    // What is stored stays; the new bytes are appended to it.
    start(storedEnd());
}

void VTVideoRequestTask::start(uint64_t from) {
    stopConnection();
    requestedFrom_ = from;
    responseAccepted_ = false;
    net::HttpRequest request;
    request.method = "GET";
    const std::string scheme =
        originalScheme_ == "https" || originalScheme_ == "http" ? originalScheme_ : "http";
    request.url = media::urlWithScheme(url_, scheme);
    request.timeoutSeconds = timeoutInterval;
    request.traffic = net::Traffic::Media;
    if (from != 0) {
        // Before the length is known the range stays open, so the reply still starts here.
        std::string range = "bytes=" + std::to_string(from) + "-";
        if (videoLength_ != 0) range += std::to_string(videoLength_ - 1);
        request.headers.emplace_back("Range", range);
    }
    auto connection = std::make_shared<Connection>();
    connection_ = connection;
    std::weak_ptr<VTVideoRequestTask> weak = weak_from_this();
    std::weak_ptr<Connection> weakConnection = connection;
    auto current = [weak, weakConnection]() -> std::shared_ptr<VTVideoRequestTask> {
        auto self = weak.lock();
        auto live = weakConnection.lock();
        return self && live && self->connection_ == live ? self : nullptr;
    };
    // The reply streams in: its head first (checked before any byte is kept), then its bytes
    // as they come, then its end.
    request.onResponse = [current](const net::HttpResponse& head) {
        auto self = current();
        if (!self) return;
        const auto length = head.contentLength();
        self->didReceiveResponse(head.status, head.header("Content-Range"),
                                 length ? static_cast<int64_t>(*length) : -1);
    };
    request.onData = [current](std::string_view chunk) {
        if (auto self = current()) self->didReceiveData(chunk);
    };
    connection->id = net::HttpClient::shared().send(
        std::move(request),
        [current](const net::HttpResponse&) {
            if (auto self = current()) self->connectionDidFinishLoading();
        },
        [current](const net::HttpError& error) {
            auto self = current();
            if (!self) return;
            if (error.kind == net::FailureKind::HttpStatus && error.status != 0) {
                // A reply with a status that carries no video; its body is never kept.
                self->didReceiveResponse(error.status, std::nullopt, -1);
                return;
            }
            self->didFailWithError(errorCodeOf(error.kind));
        });
}

void VTVideoRequestTask::stopConnection() {
    if (connection_) net::HttpClient::shared().cancel(connection_->id);
    forgetConnection();
}

void VTVideoRequestTask::forgetConnection() {
    connection_.reset();
    if (progressCheck_) progressCheck_->invalidate();
    progressCheck_.reset();
}

void VTVideoRequestTask::watchProgress() {
    storedEndAtWindow_ = storedEnd();
    std::weak_ptr<VTVideoRequestTask> weak = weak_from_this();
    progressCheck_ = ns::RunLoop::main().performAfterDelay(progressLimit.windowSeconds, [weak] {
        if (auto self = weak.lock()) self->checkProgress();
    });
}

void VTVideoRequestTask::checkProgress() {
    progressCheck_.reset();
    if (!connection_) return;
    uint64_t needed = progressLimit.minimumBytes;
    // The last bytes of a video may be fewer than a window asks for.
    if (videoLength_ > storedEndAtWindow_) needed = std::min(needed, videoLength_ - storedEndAtWindow_);
    if (storedEnd() - storedEndAtWindow_ >= needed) {
        watchProgress();
        return;
    }
    ns::log(ns::LogLevel::Warning, "视频下载没有进展");
    stopConnection();
    didFailWithError(kTimedOut);
}

void VTVideoRequestTask::cancel() {
    stopConnection();
    if (retry_) retry_->invalidate();
    retry_.reset();
}

void VTVideoRequestTask::clearData() {
    cancel();
    file_->remove();
}

void VTVideoRequestTask::didReceiveResponse(long status, const std::optional<std::string>& range,
                                            int64_t expectedContentLength) {
    isFinishLoad_ = false;
    ++responseCount_;
    if (!net::replyStartsAt(status, range, requestedFrom_)) {
        // An error page or a range other than the one asked for: none of it is video here.
        ns::log(ns::LogLevel::Warning, "视频请求被拒绝: " + std::to_string(status));
        stopConnection();
        if (auto loader = delegate()) loader->didFailLoadingWithTask(*this, kBadServerResponse);
        return;
    }
    responseAccepted_ = true;
    const auto parsed = range ? net::parseContentRange(*range) : std::nullopt;
    // A part ("206") that does not give the total says where it ends, not where the video does.
    endOfVideoUnknown_ = status == 206 && !(parsed && parsed->total);
    uint64_t length = parsed ? parsed->total.value_or(0) : 0;
    if (length == 0 && expectedContentLength > 0) length = static_cast<uint64_t>(expectedContentLength);
    videoLength_ = length;
    mimeType_ = "video/mp4";
    // Progress is watched from the reply's head on: before it, the request may still be waiting
    // its turn behind others to the same server, which is no fault of this download's. A server
    // that takes the request and stays silent meets the transport's idle limit instead.
    watchProgress();
    if (auto loader = delegate()) loader->didReceiveVideoLength(*this, videoLength_, mimeType_);
}

void VTVideoRequestTask::didReceiveData(std::string_view data) {
    if (!responseAccepted_ || data.empty() || !file_->isOpen()) return;
    if (!file_->writeAt(downloadingOffset_, data)) {
        ns::log(ns::LogLevel::Warning, "视频写入失败");
        stopConnection();
        if (auto loader = delegate()) loader->didFailLoadingWithTask(*this, -1);
        return;
    }
    downloadingOffset_ += data.size();
    if (auto loader = delegate()) loader->didReceiveVideoDataWithTask(*this);
}

void VTVideoRequestTask::connectionDidFinishLoading() {
    forgetConnection();
    // Only a task that had one reply in its whole life, and that reply all of the video from
    // its first byte, holds a copy of it: bytes stitched from two replies may come from two
    // versions of a video that changed on the server meanwhile. A reply that said no length
    // is whole once it has run to its end; a part that did not say the video's total is not.
    const bool whole = responseCount_ == 1 && responseAccepted_ && !endOfVideoUnknown_ &&
                       offset_ == 0 && downloadingOffset_ > 0 &&
                       (videoLength_ == 0 || downloadingOffset_ == videoLength_);
    if (whole) {
        isFinishLoad_ = true;
        VTVideoCache::store(*file_, savePath_);
        ns::log("缓存成功----" + (VTVideoCache::cacheFolder() / savePath_).string());
    }
    if (auto loader = delegate()) loader->didFinishLoadingWithTask(*this);
}

void VTVideoRequestTask::didFailWithError(long errorCode) {
    forgetConnection();
    if (errorCode == kTimedOut && !once_) {
        std::weak_ptr<VTVideoRequestTask> weak = weak_from_this();
        retry_ = ns::RunLoop::main().performAfterDelay(1.0, [weak] {
            if (auto self = weak.lock()) self->continueLoading();
        });
    }
    if (auto loader = delegate()) loader->didFailLoadingWithTask(*this, errorCode);
}
