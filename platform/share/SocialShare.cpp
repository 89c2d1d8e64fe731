/*
 * Holds the sharing credentials, per-type share defaults and posts in one shared object. Each set
 * call appends a Registration, and returnSchemes derives URL schemes from those with an app id.
 * handleOpenURL accepts a URL whose scheme is one of them. A post is only recorded, and its
 * completion runs before postSNSWithTypes returns.
 */
#include "platform/share/SocialShare.h"

#include <algorithm>
#include <cctype>

#include "platform/core/StandIn.h"
#include "platform/ui/Application.h"

namespace share {

namespace {

std::string lowercase(std::string text) {
    // The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative
    // values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

SocialShare& SocialShare::shared() {
    if (auto* standIn = ns::StandIn<SocialShare>::current()) return *standIn;
    static SocialShare instance;
    return instance;
}

void SocialShare::setServiceAppKey(const std::string& key) {
    // Repeated calls append duplicates rather than replacing; returnSchemes ignores this entry.
    registrations_.push_back({"service", key, "", ""});
}

void SocialShare::setWeChat(const std::string& appId, const std::string& appSecret,
                            const std::string& url) {
    registrations_.push_back({"wechat", appId, appSecret, url});
}

void SocialShare::setQQ(const std::string& appId, const std::string& appKey, const std::string& url) {
    registrations_.push_back({"qq", appId, appKey, url});
}

void SocialShare::setSinaSSO(const std::string& appKey, const std::string& appSecret,
                             const std::string& redirectURL) {
    registrations_.push_back({"sina", appKey, appSecret, redirectURL});
}

std::vector<std::string> SocialShare::returnSchemes() const {
    std::vector<std::string> schemes;
    for (const auto& r : registrations_) {
        if (r.appId.empty()) continue;
        // Example: QQ id "100ABC" gives "tencent100abc" and Weibo key "12AB" gives "wb12ab".
        if (r.platform == "wechat") schemes.push_back(lowercase(r.appId));
        if (r.platform == "qq") schemes.push_back("tencent" + lowercase(r.appId));
        if (r.platform == "sina") schemes.push_back("wb" + lowercase(r.appId));
    }
    return schemes;
}

bool SocialShare::handleOpenURL(const std::string& url) {
    auto colon = url.find(':');
    // A URL with no colon, or one starting with it, has no scheme.
    if (colon == std::string::npos || colon == 0) return false;
    auto scheme = lowercase(url.substr(0, colon));
    auto schemes = returnSchemes();
    return std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
}

void SocialShare::postSNSWithTypes(const std::vector<std::string>& shareTypes,
                                   const std::string& content, const UrlResource& resource,
                                   const std::shared_ptr<ui::ViewController>& presenter,
                                   const std::function<void(const Response&)>& completion) {
    Post post{shareTypes, content, resource.url, "", "", presenter};
    // Only the first type supplies link and title. Looking up a type with no data set adds an
    // empty entry to the map, leaving both empty.
    if (!shareTypes.empty() && shareTypes.front() != "sina") {
        const auto& data = defaultShareData(shareTypes.front());
        post.link = data.url;
        post.title = data.title;
    }
    posts_.push_back(std::move(post));
    // The default Response carries 200, reported synchronously.
    if (completion) completion(Response{});
}

bool SocialShare::isQQInstalled() {
    return ui::Application::shared().canOpenURL("mqqapi://");
}

}  // namespace share
