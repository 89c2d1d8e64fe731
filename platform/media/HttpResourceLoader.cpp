#include "platform/media/HttpResourceLoader.h"

#include <cstdlib>

#include "platform/media/UrlAsset.h"
#include "platform/net/HttpClient.h"

namespace media {

namespace {

// The total after the "/" of "bytes a-b/total"; -1 when there is none.
int64_t totalOfContentRange(const std::string& value) {
    const size_t slash = value.rfind('/');
    if (slash == std::string::npos) return -1;
    char* end = nullptr;
    const long long total = std::strtoll(value.c_str() + slash + 1, &end, 10);
    return end == value.c_str() + slash + 1 ? -1 : total;
}

// The first offset of "bytes a-b/total"; -1 when there is none.
int64_t startOfContentRange(const std::string& value) {
    const size_t space = value.find(' ');
    if (space == std::string::npos) return -1;
    char* end = nullptr;
    const long long start = std::strtoll(value.c_str() + space + 1, &end, 10);
    return end == value.c_str() + space + 1 ? -1 : start;
}

}  // namespace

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
    http.timeoutSeconds = 20;
    http.headers.emplace_back("Range", "bytes=" + std::to_string(data->requestedOffset()) + "-" +
                                           std::to_string(data->requestedEnd() - 1));
    std::weak_ptr<HttpResourceLoader> weak = weak_from_this();
    LoadingRequest* key = request.get();
    const int64_t offset = data->requestedOffset();
    // The head decides whether the bytes that follow are the ones asked for.
    auto accepted = std::make_shared<bool>(false);
    http.onResponse = [request, accepted, offset, weak, key](const net::HttpResponse& head) {
        const auto range = head.header("Content-Range");
        const bool rangeMatches =
            head.status == 206 && range && startOfContentRange(*range) == offset;
        const bool wholeFromStart = head.status == 200 && offset == 0;
        if (!rangeMatches && !wholeFromStart) {
            if (auto self = weak.lock()) self->stop(key);
            request->finishLoadingWithError(-1);
            return;
        }
        *accepted = true;
        if (auto* info = request->contentInformationRequest()) {
            int64_t length = range ? totalOfContentRange(*range) : -1;
            if (length < 0) {
                const auto header = head.header("Content-Length");
                length = header ? std::strtoll(header->c_str(), nullptr, 10) : 0;
            }
            info->setContentType(preferredIdentifierForMimeType("video/mp4"));
            info->setByteRangeAccessSupported(true);
            info->setContentLength(length);
        }
    };
    http.onData = [request, accepted](std::string_view chunk) {
        if (*accepted) request->dataRequest()->respondWithData(chunk);
    };
    const auto id = net::HttpClient::shared().send(
        std::move(http),
        [weak, request, key, accepted](const net::HttpResponse&) {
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
    running_[key] = id;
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
