/*
 * Answers whether the device can reach the outside by looking for an up, non-loopback interface
 * with an IPv4 or IPv6 address, and counts a server host on this machine as always within reach.
 * The server host and a testing override share one process-wide record behind a mutex. Readers
 * copy both out under the lock and do the slow interface and name lookups after releasing it.
 * Hosts are stored already cut down from whole addresses, so later checks see bare host text.
 */
#include "platform/net/Reachability.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace net {
namespace {

struct SharedSettings {
    std::mutex mutex;
    std::string serverHost;
    Reachability::Override override = Reachability::Override::None;
};

SharedSettings& settings() {
    static SharedSettings instance;
    return instance;
}

std::string hostOf(std::string_view hostOrUrl) {
    std::string_view rest = hostOrUrl;
    if (size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
        rest.remove_prefix(scheme + 3);
        rest = rest.substr(0, rest.find_first_of("/?#"));
        if (size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
        if (rest.starts_with('[')) {
            rest = rest.substr(0, rest.find(']') + 1);
        } else {
            rest = rest.substr(0, rest.find(':'));
        }
    }
    return std::string(rest);
}

bool hasRoutableInterface() {
    ifaddrs* list = nullptr;
    // A failure to list the interfaces counts as no route.
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        // Entries without an address, down or loopback never count, so a machine with only "lo"
        // has no route.
        if (!entry->ifa_addr || !(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK)) {
            continue;
        }
        int family = entry->ifa_addr->sa_family;
        found = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return found;
}

}  // namespace

// Only the name "localhost" is compared without regard to case; the addresses are parsed from the
// text as given.
bool Reachability::isLoopbackHost(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    std::string text(host);
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

Reachability::Flags Reachability::defaultRouteFlags() {
    Override current;
    std::string serverHost;
    {
        auto& state = settings();
        std::lock_guard lock(state.mutex);
        current = state.override;
        serverHost = state.serverHost;
    }
    // NoNetwork answers readable but unreachable, FlagsUnreadable answers nothing readable;
    // connectionRequired is never set here.
    switch (current) {
        case Override::NoNetwork:
            return Flags{true, false, false};
        case Override::FlagsUnreadable:
            return Flags{false, false, false};
        case Override::None:
            break;
    }
    // The loopback test comes first, so a local server is reachable without scanning interfaces;
    // an empty server host is not loopback and leaves the decision to the scan.
    bool reachable = isLoopbackHost(serverHost) || hasRoutableInterface();
    return Flags{true, reachable, false};
}

bool Reachability::isConnectedToNetwork() {
    Flags flags = defaultRouteFlags();
    return flags.readable && flags.reachable && !flags.connectionRequired;
}

void Reachability::setServerHost(std::string hostOrUrl) {
    std::string host = hostOf(hostOrUrl);
    auto& state = settings();
    std::lock_guard lock(state.mutex);
    state.serverHost = std::move(host);
}

void Reachability::setOverrideForTesting(Override value) {
    auto& state = settings();
    std::lock_guard lock(state.mutex);
    state.override = value;
}

// The old host is moved out before the replacement goes in; the replacement is cut down with
// hostOf as setServerHost does, and the override is taken as given.
Reachability::Settings Reachability::exchangeSettings(Settings replacement) {
    auto& state = settings();
    std::lock_guard lock(state.mutex);
    Settings previous{std::move(state.serverHost), state.override};
    state.serverHost = hostOf(replacement.serverHost);
    state.override = replacement.override;
    return previous;
}

int Reachability::checkNetworkStatus(const std::string& host) {
    {
        auto& state = settings();
        std::lock_guard lock(state.mutex);
        // Either override answers 0 without looking up the host.
        if (state.override != Override::None) return 0;
    }
    if (!isLoopbackHost(host) && !hasRoutableInterface()) return 0;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    // The lookup only proves the name resolves; its result list is freed unread.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0) return 0;
    freeaddrinfo(result);
    return 2;
}

}  // namespace net
