/*
 * Wraps the platform reachability checks. The connectivity test points reachability at the server
 * base URL and then reads the default route's flags; the status test asks about the probe host
 * instead.
 */
#include "app/frame/RLNetworkHelper.h"

#include "app/frame/AppConfig.h"
#include "platform/foundation/Log.h"
#include "platform/net/Reachability.h"

bool RLNetworkHelper::isConnectedToNetwork() {
    net::Reachability::setServerHost(ServerBaseURL());
    auto flags = net::Reachability::defaultRouteFlags();
    if (!flags.readable) {
        ns::log("Error. Could not recover network reachability flags");
        return false;
    }
    return flags.reachable && !flags.connectionRequired;
}

int RLNetworkHelper::checkNetworkStatus() {
    return net::Reachability::checkNetworkStatus(AppConfig::reachabilityProbeHost());
}
