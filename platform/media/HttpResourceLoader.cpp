/*
 * Turns each loading request into one ranged GET and passes the reply's bytes into the request.
 * running_ maps each request's address to its HTTP id, so cancelling the request, or destroying
 * the loader, cancels the GET. The response head gates everything after it: a shared flag, set
 * only when the reply starts at the asked offset, decides whether data is passed on and whether
 * the end counts as finished or failed.
 */
#include "platform/media/HttpResourceLoader.h"

#include "platform/media/UrlAsset.h"
#include "platform/net/HttpClient.h"

namespace media {

HttpResourceLoader::~HttpResourceLoader() {
    for (const auto& [request, id] : running_)
        net::HttpClient::shared().cancel(id);
}

bool HttpResourceLoader::shouldWaitForLoadingOfRequestedResource(
    ResourceLoader&, const std::shared_ptr<LoadingRequest>& request) {
    const DataRequest* data = request->dataRequest();
    net::HttpRequest http;
    http.method = "GET";
    http.url = request->url();
    http.timeoutSeconds = kIdleLimitSeconds;
    http.totalTimeoutSeconds = kOverallLimitSeconds;
    http.traffic = net::Traffic::Media;
    // HTTP ranges are inclusive, so the end is requestedEnd − 1; offset 0 with end 2 sends
    // "bytes=0-1".
    http.headers.emplace_back("Range", "bytes=" + std::to_string(data->requestedOffset()) + "-" +
                                           std::to_string(data->requestedEnd() - 1));
    std::weak_ptr<HttpResourceLoader> weak = weak_from_this();
    LoadingRequest* key = request.get();
    const int64_t offset = data->requestedOffset();
    // The head decides whether the bytes that follow are the ones asked for.
    auto accepted = std::make_shared<bool>(false);
    http.onResponse = [request, accepted, offset, weak, key](const net::HttpResponse& head) {
        const auto range = head.header("Content-Range");
        if (!net::replyStartsAt(head.status, range, static_cast<uint64_t>(offset))) {
            // The GET is stopped and dropped from running_ before the request is failed.
            if (auto self = weak.lock()) self->stop(key);
            request->finishLoadingWithError(-1);
            return;
        }
        *accepted = true;
        if (auto* info = request->contentInformationRequest()) {
            const auto parsed = range ? net::parseContentRange(*range) : std::nullopt;
            // The total from Content-Range is used when present, else Content-Length, else 0;
            // LoaderByteStore ignores a 0 length.
            const uint64_t length = parsed && parsed->total ? *parsed->total
                                                            : head.contentLength().value_or(0);
            info->setContentType(preferredIdentifierForMimeType("video/mp4"));
            info->setByteRangeAccessSupported(true);
            info->setContentLength(static_cast<int64_t>(length));
        }
    };
    http.onData = [request, accepted](std::string_view chunk) {
        if (*accepted) request->dataRequest()->respondWithData(chunk);
    };
    const auto id = net::HttpClient::shared().send(
        std::move(http),
        [weak, request, key, accepted](const net::HttpResponse&) {
            // Erased through the weak pointer: a destroyed loader has nothing left to erase.
            if (auto self = weak.lock()) self->running_.erase(key);
            if (*accepted) {
                request->finishLoading();
            } else {
                request->finishLoadingWithError(-1);
            }
        },
        [weak, request, key](const net::HttpError&) {
            if (auto self = weak.lock()) self->running_.erase(key);
            request->finishLoadingWithError(-1);
        });
    // Keyed by the request's raw address, which stop and didCancelLoadingRequest look up.
    running_[key] = id;
    // The loader always answers the request itself.
    return true;
}

void HttpResourceLoader::stop(LoadingRequest* key) {
    auto it = running_.find(key);
    if (it == running_.end()) return;
    net::HttpClient::shared().cancel(it->second);
    running_.erase(it);
}

void HttpResourceLoader::didCancelLoadingRequest(ResourceLoader&,
                                                 const std::shared_ptr<LoadingRequest>& request) {
    stop(request.get());
}

}  // namespace media
