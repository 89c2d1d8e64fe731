#pragma once

#include <map>
#include <memory>

#include "platform/media/ResourceLoader.h"

namespace media {

// Answers the loading requests of an http or https asset itself: one ranged GET per data
// request ("Range: bytes=<offset>-<end>"), streamed through net::HttpClient. A reply is taken
// only when it is a 206 whose range starts at the asked offset, or a 200 to a request from
// offset 0; anything else fails the request. Cancelling a request cancels its GET. A GET fails
// after kIdleLimitSeconds without a byte, and after kOverallLimitSeconds in all (on the main
// loop's clock) however steadily bytes come: a server that trickles cannot hold it for ever,
// and the asset's store asks again from where it stopped, within the limit it keeps for the
// whole download (LoaderByteStore).
class HttpResourceLoader : public ResourceLoaderDelegate,
                           public std::enable_shared_from_this<HttpResourceLoader> {
  public:
    static constexpr double kIdleLimitSeconds = 20;
    static constexpr double kOverallLimitSeconds = 600;

    ~HttpResourceLoader() override;
    bool shouldWaitForLoadingOfRequestedResource(
        ResourceLoader& resourceLoader, const std::shared_ptr<LoadingRequest>& request) override;
    void didCancelLoadingRequest(ResourceLoader& resourceLoader,
                                 const std::shared_ptr<LoadingRequest>& request) override;

  private:
    void stop(LoadingRequest* request);

    std::map<LoadingRequest*, uint64_t> running_;
};

}  // namespace media
