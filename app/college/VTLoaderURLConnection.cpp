/*
 * Connects the player's resource loader to one download task. Each loading request is queued and
 * answered from what the task has stored so far. Each new piece of data answers the queue again,
 * and requests that are fully answered are finished and removed. Finishing and failure are passed
 * on to the weakly held delegate.
 */
#include "app/college/VTLoaderURLConnection.h"

#include <algorithm>

#include "platform/media/UrlAsset.h"

VTLoaderURLConnection::VTLoaderURLConnection() = default;

VTLoaderURLConnection::~VTLoaderURLConnection() {
    // A loader that goes stops its download and any retry of it.
    if (task_) task_->cancel();
}

std::string VTLoaderURLConnection::getSchemeVideoURL(const std::string& url) {
    originalScheme_ = media::schemeOfURL(url);
    return media::urlWithScheme(url, "streaming");
}

bool VTLoaderURLConnection::shouldWaitForLoadingOfRequestedResource(
    media::ResourceLoader&, const std::shared_ptr<media::LoadingRequest>& loadingRequest) {
    pendingRequests_.push_back(loadingRequest);
    dealWithLoadingRequest(loadingRequest);
    // Always claims the request; it stays queued until its whole range is answered or the player
    // cancels it.
    return true;
}

void VTLoaderURLConnection::didCancelLoadingRequest(
    media::ResourceLoader&, const std::shared_ptr<media::LoadingRequest>& loadingRequest) {
    std::erase(pendingRequests_, loadingRequest);
}

void VTLoaderURLConnection::dealWithLoadingRequest(
    const std::shared_ptr<media::LoadingRequest>& loadingRequest) {
    const std::string url = loadingRequest->url();
    const uint64_t start = static_cast<uint64_t>(loadingRequest->dataRequest()->currentOffset());
    if (task_) {
        // Whatever is already stored is handed out first, before deciding whether to move the
        // download.
        if (task_->downloadingOffset() > 0) processPendingRequests();
        // For example, with offset 0 and stored end 1,000,000, a request at 1,200,000 is within
        // 1,307,200 and waits. A request at 1,400,000, or one before the offset, restarts the task
        // at that start instead.
        if (start >= task_->offset() && start <= task_->storedEnd() + kRestartWindow) return;
        task_->setUrl(url, start);
        return;
    }
    task_ = VTVideoRequestTask::create();
    task_->setDelegate(weak_from_this());
    task_->setOriginalScheme(originalScheme_);
    task_->setSavePath(savePath_);
    task_->timeoutInterval = timeoutInterval;
    task_->progressLimit = progressLimit;
    // The first task always downloads from byte 0, whatever offset the first request asked for.
    task_->setUrl(url, 0);
}

void VTLoaderURLConnection::processPendingRequests() {
    std::vector<std::shared_ptr<media::LoadingRequest>> completed;
    // Answering may call back into this loader; the list is walked as it was.
    for (const auto& loadingRequest : std::vector(pendingRequests_)) {
        // The content information is filled in on every pass, with the task's current type and
        // length, for any request that asks for it.
        fillInContentInformation(loadingRequest->contentInformationRequest());
        if (respondWithDataForRequest(loadingRequest->dataRequest())) {
            loadingRequest->finishLoading();
            completed.push_back(loadingRequest);
        }
    }
    std::erase_if(pendingRequests_, [&](const auto& request) {
        return std::find(completed.begin(), completed.end(), request) != completed.end();
    });
}

void VTLoaderURLConnection::fillInContentInformation(media::ContentInformationRequest* request) {
    if (!request || !task_) return;
    request->setContentType(media::preferredIdentifierForMimeType(task_->mimeType()));
    request->setByteRangeAccessSupported(true);
    request->setContentLength(static_cast<int64_t>(task_->videoLength()));
}

bool VTLoaderURLConnection::respondWithDataForRequest(media::DataRequest* dataRequest) {
    // Answers continue where the previous one ended, and never go past the asked range.
    const uint64_t start = static_cast<uint64_t>(dataRequest->currentOffset());
    const uint64_t end = static_cast<uint64_t>(dataRequest->requestedEnd());
    const uint64_t endOfData = task_->storedEnd();
    // An empty or already answered range counts as complete.
    if (start >= end) return true;
    // A start outside the stored span cannot be answered now; the request stays queued for later
    // data.
    if (start > endOfData || start < task_->offset()) return false;
    // Read a slice at a time: the stored part of a video can be far larger than memory should
    // hold at once.
    for (uint64_t at = start; at < std::min(end, endOfData);) {
        // For example, from 0 towards an end of 3,500,000 with all of it stored, this gives slices
        // of 1,048,576, 1,048,576, 1,048,576 and then 354,272 bytes.
        const uint64_t n = std::min({end, endOfData, at + kAnswerSliceBytes}) - at;
        const auto bytes = task_->readStored(at - task_->offset(), static_cast<size_t>(n));
        // A failed read leaves the request queued, with whatever was already answered kept.
        if (!bytes) return false;
        dataRequest->respondWithData(*bytes);
        // A request cancelled or finished meanwhile takes nothing more.
        if (static_cast<uint64_t>(dataRequest->currentOffset()) != at + bytes->size()) break;
        at += bytes->size();
    }
    // A request is complete only when its current offset has reached the requested end.
    return static_cast<uint64_t>(dataRequest->currentOffset()) >= end;
}

void VTLoaderURLConnection::didReceiveVideoLength(VTVideoRequestTask&, uint64_t,
                                                  const std::string&) {}

void VTLoaderURLConnection::didReceiveVideoDataWithTask(VTVideoRequestTask&) {
    processPendingRequests();
}

void VTLoaderURLConnection::didFinishLoadingWithTask(VTVideoRequestTask& task) {
    if (auto source = delegate()) source->didFinishLoadingWithTask(task);
}

void VTLoaderURLConnection::didFailLoadingWithTask(VTVideoRequestTask& task, long errorCode) {
    if (auto source = delegate()) source->didFailLoadingWithTask(task, errorCode);
}
