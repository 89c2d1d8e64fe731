#pragma once

#include <string>
#include <string_view>

namespace net {

// Whether the device has a usable route to the outside, asked before every server request.
// All operations are thread-safe.
class Reachability {
  public:
    struct Flags {
        bool readable = false;
        bool reachable = false;
        bool connectionRequired = false;
    };

    enum class Override {
        None,             // the real check
        NoNetwork,        // flags readable, nothing reachable
        FlagsUnreadable,  // the flags cannot be read at all
    };

    // The default route: reachable when a non-loopback interface is up with an IPv4 or IPv6
    // address, or when the server host is on this machine (a local server is always within
    // reach, even on a host without any other interface).
    static Flags defaultRouteFlags();

    // Readable, reachable and no connection required.
    static bool isConnectedToNetwork();

    // The application server's host, or its whole address ("http://127.0.0.1:8080").
    static void setServerHost(std::string hostOrUrl);

    // "localhost" in any case, an IPv4 address in 127.0.0.0/8 or "::1" (brackets allowed).
    static bool isLoopbackHost(std::string_view host);

    static void setOverrideForTesting(Override value);

    // The server host and the override together, for a run that keeps its own for a while
    // (see testing/): puts `settings` in place and answers the ones before.
    struct Settings {
        std::string serverHost;
        Override override = Override::None;
    };
    static Settings exchangeSettings(Settings settings);

    // 0 when the host cannot be resolved (or there is no network), 2 when it can. This
    // platform has no cellular link, so 1 never comes.
    static int checkNetworkStatus(const std::string& host);
};

}  // namespace net
