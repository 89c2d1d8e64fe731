#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/ResourceLoader.h"

namespace media {

class ByteStore;
class HttpResourceLoader;

// A video at a URL. Where its bytes come from depends on the URL's scheme, never on the
// decoding library's own I/O:
//   "file://..." or a plain path  read from the file;
//   "http://...", "https://..."    fetched with ranged GET requests through net::HttpClient;
//   any other scheme               asked of the resource loader's delegate (see ResourceLoader.h).
// The bytes received are kept for the asset's life, so a range is asked for once.
//
// An address that came from outside the app (a server's reply) is a remote asset: its bytes
// come over http or https only (net::isWebAddress, after every redirect too). Any other such
// address, a file's or a bare path included, is an asset whose bytes never come, so its item
// fails; nothing local is opened.
class URLAsset : public std::enable_shared_from_this<URLAsset> {
  public:
    static std::shared_ptr<URLAsset> URLAssetWithURL(const std::string& url);
    static std::shared_ptr<URLAsset> remoteAssetWithURL(const std::string& url);
    ~URLAsset();

    const std::string& url() const { return url_; }
    // Set the delegate (held weakly) before the asset is given to an item.
    ResourceLoader& resourceLoader() { return resourceLoader_; }

    // For the player item: the asset's bytes.
    const std::shared_ptr<ByteStore>& bytes();

    explicit URLAsset(std::string url);

  private:
    std::string url_;
    bool remote_ = false;
    ResourceLoader resourceLoader_;
    std::shared_ptr<HttpResourceLoader> httpLoader_;
    std::shared_ptr<ByteStore> bytes_;
};

// "file:///a/b" and "/a/b" give "/a/b"; any other URL gives "".
std::string filePathOfURL(const std::string& url);
// "file://" followed by the absolute path.
std::string fileURLWithPath(const std::string& path);
// The URL's scheme in lower case ("" when it has none).
std::string schemeOfURL(const std::string& url);
// The same URL with its scheme replaced (a URL without one gets `scheme` + "://" in front).
std::string urlWithScheme(const std::string& url, const std::string& scheme);

// The platform's uniform type identifier for a MIME type ("video/mp4" is "public.mpeg-4");
// an unknown type gets a dynamic identifier derived from it.
std::string preferredIdentifierForMimeType(std::string_view mimeType);

}  // namespace media
