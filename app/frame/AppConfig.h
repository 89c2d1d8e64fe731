#pragma once

#include <string>

// Configuration fixed when the app is built. The server address may be pointed elsewhere at
// run time through VANTORO_SERVER_BASE_URL (a local server, the test fixture).
struct AppConfig {
    static std::string serverBaseURL();
    // "" restores the default; answers the address set before ("" for none).
    static std::string setServerBaseURLForTesting(std::string url);

    static std::string servicePhone();
    static std::string reachabilityProbeHost();

    struct Sharing {
        std::string serviceKey;
        std::string webURL;
        std::string weChatAppId, weChatAppSecret;
        std::string qqAppId, qqAppKey;
        std::string weiboAppKey, weiboAppSecret, weiboRedirectURL;
    };
    static const Sharing& sharing();
};

// The one server address every request goes to.
inline std::string ServerBaseURL() {
    return AppConfig::serverBaseURL();
}
