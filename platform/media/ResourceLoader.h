#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace media {

class LoadingRequest;
class ResourceLoader;

// What the player wants to know of a resource before it reads it. The delegate fills it in.
class ContentInformationRequest {
  public:
    const std::string& contentType() const { return contentType_; }
    void setContentType(std::string type) { contentType_ = std::move(type); }
    bool isByteRangeAccessSupported() const { return byteRangeAccessSupported_; }
    void setByteRangeAccessSupported(bool supported) { byteRangeAccessSupported_ = supported; }
    // 0 while unknown.
    int64_t contentLength() const { return contentLength_; }
    void setContentLength(int64_t length) { contentLength_ = length; }

  private:
    std::string contentType_;
    bool byteRangeAccessSupported_ = false;
    int64_t contentLength_ = 0;
};

// The bytes the player asks for: `requestedLength` bytes from `requestedOffset`. Each answer
// continues where the previous one ended: `currentOffset` starts at the requested offset and
// moves on by every answer's length.
class DataRequest {
  public:
    DataRequest(int64_t requestedOffset, int64_t requestedLength)
        : requestedOffset_(requestedOffset),
          requestedLength_(requestedLength),
          currentOffset_(requestedOffset) {}

    int64_t requestedOffset() const { return requestedOffset_; }
    int64_t requestedLength() const { return requestedLength_; }
    int64_t currentOffset() const { return currentOffset_; }
    // The offset one past the last byte asked for.
    int64_t requestedEnd() const { return requestedOffset_ + requestedLength_; }

    // Hands the next bytes to the player. Bytes past the requested range are not taken (the
    // answer is cut at the range's end), and nothing is taken once the request has finished
    // or been cancelled.
    void respondWithData(std::string_view bytes);

  private:
    friend class LoadingRequest;
    int64_t requestedOffset_;
    int64_t requestedLength_;
    int64_t currentOffset_;
    LoadingRequest* owner_ = nullptr;
};

// One question the player puts to the resource loader's delegate: the resource's URL, perhaps
// its content information, perhaps a range of its bytes. The delegate answers on the main loop
// and then finishes the request (or finishes it with an error). The player may cancel a
// request it no longer needs; the delegate is told, and later answers are ignored.
class LoadingRequest : public std::enable_shared_from_this<LoadingRequest> {
  public:
    // Called by the asset that asks; `contentInformation` adds a content information request.
    LoadingRequest(std::string url, bool contentInformation, int64_t offset, int64_t length);
    ~LoadingRequest();
    LoadingRequest(const LoadingRequest&) = delete;
    LoadingRequest& operator=(const LoadingRequest&) = delete;

    // The request's URL, as the asset carries it (the replaced scheme included).
    const std::string& url() const { return url_; }
    // Null when the player does not ask for content information this time.
    ContentInformationRequest* contentInformationRequest() { return contentInformation_.get(); }
    const ContentInformationRequest* contentInformationRequest() const {
        return contentInformation_.get();
    }
    DataRequest* dataRequest() { return &data_; }
    const DataRequest* dataRequest() const { return &data_; }

    void finishLoading();
    void finishLoadingWithError(int code);
    bool isFinished() const { return finished_; }
    bool isCancelled() const { return cancelled_; }
    // 0 unless finished with an error.
    int errorCode() const { return errorCode_; }

    // For the asset: told of every answer, the finish and the error.
    std::function<void(int64_t offset, std::string_view bytes)> onData;
    std::function<void()> onContentInformation;
    std::function<void()> onFinished;

  private:
    friend class DataRequest;
    friend class ResourceLoader;
    void deliver(int64_t offset, std::string_view bytes);
    void cancel() { cancelled_ = true; }

    std::string url_;
    std::unique_ptr<ContentInformationRequest> contentInformation_;
    DataRequest data_;
    bool finished_ = false;
    bool cancelled_ = false;
    bool contentInformationReported_ = false;
    int errorCode_ = 0;
};

// The delegate that supplies the bytes of a URL whose scheme the platform cannot load. Its
// messages run on the main loop.
class ResourceLoaderDelegate {
  public:
    virtual ~ResourceLoaderDelegate() = default;
    // Whether the delegate will answer `request` (now or later). A refusal fails the request.
    virtual bool shouldWaitForLoadingOfRequestedResource(
        ResourceLoader& resourceLoader, const std::shared_ptr<LoadingRequest>& request) = 0;
    // The player no longer needs `request`.
    virtual void didCancelLoadingRequest(ResourceLoader&, const std::shared_ptr<LoadingRequest>&) {
    }
};

// An asset's resource loader: it hands the asset's loading requests to its delegate, held
// weakly, on the main loop.
class ResourceLoader {
  public:
    ResourceLoader() : self_(std::make_shared<ResourceLoader*>(this)) {}
    ResourceLoader(const ResourceLoader&) = delete;
    ResourceLoader& operator=(const ResourceLoader&) = delete;

    std::shared_ptr<ResourceLoaderDelegate> delegate() const { return delegate_.lock(); }
    // The delegate's queue is always the main loop: the platform's main queue.
    void setDelegate(const std::weak_ptr<ResourceLoaderDelegate>& delegate) {
        delegate_ = delegate;
    }

    // For the asset: asks the delegate on the main loop (never from inside the call); without
    // a delegate, or on its refusal, the request fails.
    void load(const std::shared_ptr<LoadingRequest>& request);
    void cancel(const std::shared_ptr<LoadingRequest>& request);

  private:
    std::weak_ptr<ResourceLoaderDelegate> delegate_;
    // What the posted messages check to know the loader still exists.
    std::shared_ptr<ResourceLoader*> self_;
};

}  // namespace media
