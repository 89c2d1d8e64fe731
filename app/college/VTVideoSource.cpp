/*
 * Opens a video by its address: a cached copy plays straight from its file; otherwise the asset's
 * address is rewritten to the loader's own scheme, so its resource loader hands each request to a
 * VTLoaderURLConnection, which downloads under the address's cache name. Load failures are only
 * logged.
 */
#include "app/college/VTVideoSource.h"

#include "app/college/VTVideoCache.h"
#include "platform/foundation/Log.h"
#include "platform/media/UrlAsset.h"

std::shared_ptr<VTVideoSource> VTVideoSource::forAddress(const std::string& address,
                                                         double loaderTimeoutInterval) {
    auto source = std::make_shared<VTVideoSource>();
    // open runs after construction because it passes weak_from_this(), which is empty until a
    // shared_ptr owns the source.
    source->open(address, loaderTimeoutInterval);
    return source;
}

void VTVideoSource::open(const std::string& address, double loaderTimeoutInterval) {
    // An address with no usable cache name gives "", which cachedFile and store both refuse, so it
    // streams and is never cached.
    savePath_ = VTVideoCache::cacheNameForAddress(address);
    if (auto cached = VTVideoCache::cachedFile(savePath_)) {
        filePath_ = media::fileURLWithPath(cached->string());
        ns::log("filePath:" + cached->string());
        videoAsset_ = media::URLAsset::URLAssetWithURL(filePath_);
        return;
    }
    ns::log("没有缓存");
    resourceLoader_ = std::make_shared<VTLoaderURLConnection>();
    resourceLoader_->setDelegate(weak_from_this());
    resourceLoader_->setSavePath(savePath_);
    resourceLoader_->timeoutInterval = loaderTimeoutInterval;
    videoURLAsset_ = media::URLAsset::URLAssetWithURL(resourceLoader_->getSchemeVideoURL(address));
    videoURLAsset_->resourceLoader().setDelegate(resourceLoader_);
}

const std::shared_ptr<media::URLAsset>& VTVideoSource::asset() const {
    // Only one of the two assets is ever set by open.
    return videoAsset_ ? videoAsset_ : videoURLAsset_;
}

void VTVideoSource::didFinishLoadingWithTask(VTVideoRequestTask&) {}

// The codes are those errorCodeOf gives the transport's failures; -1011 and the rest fall to the
// default.
void VTVideoSource::didFailLoadingWithTask(VTVideoRequestTask&, long errorCode) {
    switch (errorCode) {
        case -1009:
            ns::log("无网络连接");
            break;
        case -1005:
            ns::log("网络中断");
            break;
        case -1004:
        case -1003:
            ns::log("服务器错误");
            break;
        case VTVideoRequestTask::kTimedOut:
            ns::log("请求超时");
            break;
        default:
            ns::log("(_errorCode)");
            break;
    }
}
