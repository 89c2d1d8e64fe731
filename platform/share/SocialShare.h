#pragma once

#include <functional>
#include <string>
#include <vector>

namespace share {

// The sharing service as the app sees it: credentials registered at launch, return URLs of the
// registered clients recognised, shares handed to a client. There is no sharing client on this
// machine, so a share is recorded and reported as sent.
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

    const std::vector<Registration>& registrations() const { return registrations_; }
    void resetForTesting() { registrations_.clear(); }

private:
    std::vector<std::string> returnSchemes() const;
    std::vector<Registration> registrations_;
};

}  // namespace share
