#pragma once

#include <memory>
#include <string>

#include "app/college/VTLoaderURLConnection.h"

namespace media {
class URLAsset;
}

// Where the video of one address comes from: a complete earlier download of it in the video
// cache folder, else the address itself, streamed through the byte-range loader, which fills
// that folder. One source per address: releasing it stops its download, so the next address's
// bytes never land under this one's cache name.
//
// The loader's failures are logged by their kind; nothing is shown to the user.
class VTVideoSource : public VTLoaderURLConnectionDelegate,
                      public std::enable_shared_from_this<VTVideoSource> {
  public:
    // `loaderTimeoutInterval`: seconds of silence before the download counts as timed out.
    static std::shared_ptr<VTVideoSource> forAddress(const std::string& address,
                                                     double loaderTimeoutInterval);

    // The asset to play: the cached file's, else the streamed address's.
    const std::shared_ptr<media::URLAsset>& asset() const;

    // The cache name of the address.
    const std::string& savePath() const { return savePath_; }
    // The file URL of the cached video; "" when the address is streamed.
    const std::string& filePath() const { return filePath_; }
    const std::shared_ptr<media::URLAsset>& videoAsset() const { return videoAsset_; }
    const std::shared_ptr<media::URLAsset>& videoURLAsset() const { return videoURLAsset_; }
    const std::shared_ptr<VTLoaderURLConnection>& resourceLoader() const { return resourceLoader_; }

    void didFinishLoadingWithTask(VTVideoRequestTask& task) override;
    void didFailLoadingWithTask(VTVideoRequestTask& task, long errorCode) override;

  private:
    void open(const std::string& address, double loaderTimeoutInterval);

    std::string savePath_;
    std::string filePath_;
    std::shared_ptr<media::URLAsset> videoAsset_;
    std::shared_ptr<media::URLAsset> videoURLAsset_;
    std::shared_ptr<VTLoaderURLConnection> resourceLoader_;
};
