/*
 * Carries the delegate's answers back to the asset: a DataRequest trims each answer to its range
 * and passes it to its LoadingRequest, which reports content information once, forwards bytes
 * through onData and calls onFinished when it finishes. ResourceLoader posts each request to its
 * weakly held delegate on the main loop, and through self_ checks that the loader still exists
 * when the post runs.
 */
#include "platform/media/ResourceLoader.h"

#include <algorithm>

#include "platform/core/RunLoop.h"

namespace media {

void DataRequest::respondWithData(std::string_view bytes) {
    if (!owner_ || owner_->finished_ || owner_->cancelled_) return;
    // Example: offset 100, length 50 and currentOffset 140 leave room 10, so a 20-byte answer is
    // cut to 10 and currentOffset becomes 150; later answers are empty and dropped.
    const int64_t room = std::max<int64_t>(0, requestedEnd() - currentOffset_);
    if (static_cast<int64_t>(bytes.size()) > room) bytes = bytes.substr(0, room);
    if (bytes.empty()) return;
    const int64_t at = currentOffset_;
    currentOffset_ += static_cast<int64_t>(bytes.size());
    owner_->deliver(at, bytes);
}

LoadingRequest::LoadingRequest(std::string url, bool contentInformation, int64_t offset,
                               int64_t length)
    : url_(std::move(url)),
      contentInformation_(contentInformation ? std::make_unique<ContentInformationRequest>()
                                             : nullptr),
      data_(offset, length) {
    data_.owner_ = this;
}

LoadingRequest::~LoadingRequest() = default;

void LoadingRequest::deliver(int64_t offset, std::string_view bytes) {
    // Content information filled in before the first bytes counts from then on.
    if (contentInformation_ && !contentInformationReported_ &&
        contentInformation_->contentLength() > 0) {
        contentInformationReported_ = true;
        if (onContentInformation) onContentInformation();
    }
    if (onData) onData(offset, bytes);
}

void LoadingRequest::finishLoading() {
    if (finished_ || cancelled_) return;
    // A request finished without bytes still reports its content information, even with length 0.
    if (contentInformation_ && !contentInformationReported_) {
        contentInformationReported_ = true;
        if (onContentInformation) onContentInformation();
    }
    finished_ = true;
    // The callback is copied so it still runs if it clears onFinished.
    if (auto done = onFinished) done();
}

void LoadingRequest::finishLoadingWithError(int code) {
    if (finished_ || cancelled_) return;
    finished_ = true;
    // 0 means no error, so a zero code is stored as -1.
    errorCode_ = code == 0 ? -1 : code;
    if (auto done = onFinished) done();
}

// The delegate's messages are posted to its queue (the main loop), never made from inside the
// read that found the bytes missing.
void ResourceLoader::load(const std::shared_ptr<LoadingRequest>& request) {
    // self_ is owned by the loader, so the weak copy fails to lock once the loader is destroyed.
    ns::RunLoop::main().post([weak = std::weak_ptr<ResourceLoader*>(self_), request] {
        auto self = weak.lock();
        if (!self || request->isCancelled()) return;
        auto delegate = (*self)->delegate_.lock();
        if (!delegate || !delegate->shouldWaitForLoadingOfRequestedResource(**self, request))
            request->finishLoadingWithError(-1);
    });
}

void ResourceLoader::cancel(const std::shared_ptr<LoadingRequest>& request) {
    if (request->isFinished() || request->isCancelled()) return;
    // Marked cancelled at once, so answers the delegate sends before the post runs are ignored.
    request->cancel();
    ns::RunLoop::main().post([weak = std::weak_ptr<ResourceLoader*>(self_), request] {
        auto self = weak.lock();
        if (!self) return;
        if (auto delegate = (*self)->delegate_.lock())
            delegate->didCancelLoadingRequest(**self, request);
    });
}

}  // namespace media
