/*
 * Works out where a URLAsset's bytes come from, and holds the URL helpers that choice uses. Scheme
 * parsing, file-path extraction and percent coding are plain string functions. URLAsset::bytes()
 * uses them once, on first call, to pick an unavailable, file, HTTP-loader or delegate-loader
 * ByteStore, and caches it for the asset's life.
 */
#include "platform/media/UrlAsset.h"

#include <algorithm>
#include <cctype>

#include "platform/media/ByteStore.h"
#include "platform/media/HttpResourceLoader.h"
#include "platform/net/HttpClient.h"

namespace media {

namespace {

// Lowercases bytes one at a time through unsigned char, so bytes above 127 are passed to
// std::tolower as non-negative values.
std::string lowercased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The length of the scheme with its ':' (0 when the URL has none), as URL syntax defines one:
// a letter, then letters, digits, '+', '-' or '.'.
size_t schemeEnd(const std::string& url) {
    // A URL starting with '/' or a digit has no scheme, so "/a/b" gives 0.
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return 0;
    for (size_t i = 1; i < url.size(); ++i) {
        const unsigned char c = url[i];
        if (c == ':') return i + 1;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
    }
    // Text with no ':' at all, such as "example", has no scheme.
    return 0;
}

}  // namespace

std::string schemeOfURL(const std::string& url) {
    const size_t end = schemeEnd(url);
    return end == 0 ? std::string() : lowercased(std::string_view(url).substr(0, end - 1));
}

std::string urlWithScheme(const std::string& url, const std::string& scheme) {
    const size_t end = schemeEnd(url);
    if (end == 0) return scheme + "://" + url;
    return scheme + url.substr(end - 1);
}

std::string filePathOfURL(const std::string& url) {
    // A bare absolute path is taken as it is, with no decoding.
    if (!url.empty() && url[0] == '/') return url;
    if (schemeOfURL(url) != "file") return {};
    std::string rest = url.substr(schemeEnd(url));
    if (rest.rfind("//", 0) == 0) {
        rest = rest.substr(2);
        const size_t slash = rest.find('/');
        if (slash == std::string::npos) return {};
        const std::string host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost") return {};
        rest = rest.substr(slash);
    }
    // Percent escapes of the path are decoded.
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(rest[i + 1]) &&
            std::isxdigit(rest[i + 2])) {
            // A '%' is decoded only when two hex digits follow it. "/a%20b" becomes "/a b", while
            // "/a%2" keeps its '%' as it is.
            path += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    // A result that is not absolute, such as from "file:a", is rejected.
    return path.empty() || path[0] != '/' ? std::string() : path;
}

std::string fileURLWithPath(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        // Only letters, digits and "/-._~" pass through unescaped. Every other byte is written as
        // %XX, so a space becomes "%20".
        if (std::isalnum(c) || std::string_view("/-._~").find(c) != std::string_view::npos) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

std::string preferredIdentifierForMimeType(std::string_view mimeType) {
    const std::string type = lowercased(mimeType);
    static const std::pair<const char*, const char*> kKnown[] = {
        {"video/mp4", "public.mpeg-4"},
        {"video/quicktime", "com.apple.quicktime-movie"},
        {"video/mpeg", "public.mpeg"},
        {"audio/mp4", "public.mpeg-4-audio"},
        {"audio/mpeg", "public.mp3"},
        {"application/octet-stream", "public.data"},
    };
    for (const auto& [mime, identifier] : kKnown) {
        if (type == mime) return identifier;
    }
    // The type is lowercased first, so "Video/MP4" matches, and "video/webm" gives
    // "dyn.mime.video/webm".
    return "dyn.mime." + type;
}

std::shared_ptr<URLAsset> URLAsset::URLAssetWithURL(const std::string& url) {
    return std::make_shared<URLAsset>(url);
}

std::shared_ptr<URLAsset> URLAsset::remoteAssetWithURL(const std::string& url) {
    auto asset = std::make_shared<URLAsset>(url);
    // Marks the address as coming from outside, which bytes() checks before anything else.
    asset->remote_ = true;
    return asset;
}

URLAsset::URLAsset(std::string url) : url_(std::move(url)) {}

URLAsset::~URLAsset() {
    // The store refers to the loader; it goes first.
    bytes_.reset();
}

const std::shared_ptr<ByteStore>& URLAsset::bytes() {
    // The store is picked once. Later calls return the cached one even if the resource loader's
    // delegate has changed since.
    if (bytes_) return bytes_;
    const std::string scheme = schemeOfURL(url_);
    if (remote_ && !net::isWebAddress(url_)) {
        bytes_ = std::make_shared<UnavailableByteStore>();
    } else if (const std::string path = filePathOfURL(url_); !path.empty()) {
        bytes_ = std::make_shared<FileByteStore>(path);
    } else if (scheme == "http" || scheme == "https") {
        httpLoader_ = std::make_shared<HttpResourceLoader>();
        // The delegate is held weakly, so httpLoader_ is the member that keeps the HTTP loader
        // alive for as long as the asset lives.
        resourceLoader_.setDelegate(httpLoader_);
        bytes_ = std::make_shared<LoaderByteStore>(url_, resourceLoader_);
    } else {
        // Other schemes go to whatever delegate the caller set on resourceLoader() before this
        // first call.
        bytes_ = std::make_shared<LoaderByteStore>(url_, resourceLoader_);
    }
    return bytes_;
}

}  // namespace media
