#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

namespace share {

// The sharing service as the app sees it: credentials registered at launch, return URLs of the
// registered clients recognised, shares handed to a client. There is no sharing client on this
// machine, so a share is recorded and reported as sent.
//
// Share types: "wxsession" (WeChat friend), "wxtimeline" (WeChat moments), "qq", "sina".
class SocialShare {
public:
    struct Registration {
        std::string platform;  // "umeng-key" style service key, "wechat", "qq", "sina"
        std::string appId;
        std::string secret;
        std::string url;
        bool operator==(const Registration&) const = default;
    };

    static SocialShare& shared();

    void setServiceAppKey(const std::string& key);
    void setWeChat(const std::string& appId, const std::string& appSecret, const std::string& url);
    void setQQ(const std::string& appId, const std::string& appKey, const std::string& url);
    void setSinaSSO(const std::string& appKey, const std::string& appSecret,
                    const std::string& redirectURL);

    // True when the URL is a return URL of a registered client (its scheme is the WeChat
    // identifier, "tencent" + the QQ identifier, or "wb" + the Weibo key) and was consumed.
    bool handleOpenURL(const std::string& url);

    // What a share of one type carries besides its text, set before posting. Shares to
    // "wxsession", "wxtimeline" and "qq" take their link and title from here.
    struct PlatformData {
        std::string url;
        std::string title;
    };
    PlatformData& defaultShareData(const std::string& shareType) { return shareData_[shareType]; }

    // A picture (resource kind 1) or other resource given by its address.
    struct UrlResource {
        int resourceType = 1;
        std::string url;
        bool operator==(const UrlResource&) const = default;
    };

    // One share as it was handed to the clients.
    struct Post {
        std::vector<std::string> shareTypes;
        std::string content;
        std::string imageURL;  // the URL resource's address
        std::string link;      // from the default share data of the first type; "" for "sina"
        std::string title;
        std::weak_ptr<ui::ViewController> presenter;
    };
    struct Response {
        int responseCode = 200;  // 200: sent
    };

    // Records the share and answers the completion at once. The image and the location are not
    // used by the app and must be empty.
    void postSNSWithTypes(const std::vector<std::string>& shareTypes, const std::string& content,
                          const UrlResource& resource,
                          const std::shared_ptr<ui::ViewController>& presenter,
                          const std::function<void(const Response&)>& completion);
    const std::vector<Post>& posts() const { return posts_; }

    // Whether the QQ client is installed: the system answers whether its scheme can be opened.
    static bool isQQInstalled();

    const std::vector<Registration>& registrations() const { return registrations_; }
    void resetForTesting() {
        registrations_.clear();
        shareData_.clear();
        posts_.clear();
    }

private:
    std::vector<std::string> returnSchemes() const;
    std::vector<Registration> registrations_;
    std::map<std::string, PlatformData> shareData_;
    std::vector<Post> posts_;
};

}  // namespace share
