/*
 * Answers build-time settings. The server address is looked up in three places in turn: a test
 * override, the environment, then the build default.
 */
#include "app/frame/AppConfig.h"

#include <cstdlib>
#include <mutex>

#include "app/BuildConfig.h"

namespace {

std::mutex& overrideMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& overrideURL() {
    static std::string url;
    return url;
}

}  // namespace

std::string AppConfig::serverBaseURL() {
    {
        std::lock_guard lock(overrideMutex());
        // The override is read under the mutex, so a test swapping it from another thread is never
        // seen half written.
        if (!overrideURL().empty()) return overrideURL();
    }
    // An empty environment value counts as unset and falls through to the build default.
    if (const char* fromEnvironment = std::getenv("VANTORO_SERVER_BASE_URL");
        fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    return VANTORO_DEFAULT_SERVER_BASE_URL;
}

std::string AppConfig::setServerBaseURLForTesting(std::string url) {
    std::lock_guard lock(overrideMutex());
    // Swapping leaves the old address in `url`, which is returned for the test to restore later.
    std::swap(overrideURL(), url);
    return url;
}

std::string AppConfig::servicePhone() {
    return VANTORO_SERVICE_PHONE;
}

std::string AppConfig::reachabilityProbeHost() {
    return VANTORO_REACHABILITY_PROBE_HOST;
}

const AppConfig::Sharing& AppConfig::sharing() {
    // Built once, on first use; the static's initialisation is thread-safe by the language, and
    // later calls share the same object.
    static const Sharing values{
        VANTORO_SHARE_SERVICE_KEY, VANTORO_SHARE_WEB_URL,    VANTORO_WECHAT_APP_ID,
        VANTORO_WECHAT_APP_SECRET, VANTORO_QQ_APP_ID,        VANTORO_QQ_APP_KEY,
        VANTORO_WEIBO_APP_KEY,     VANTORO_WEIBO_APP_SECRET, VANTORO_WEIBO_REDIRECT_URL,
    };
    return values;
}
