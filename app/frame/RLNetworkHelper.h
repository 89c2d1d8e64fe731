#pragma once

// Whether the device has a network at all, asked before every request.
class RLNetworkHelper {
  public:
    // Yes when the default route is reachable without a connection still to be made. Unreadable
    // flags count as no network.
    static bool isConnectedToNetwork();
    // Reachability of the configured probe host: 0 not reachable, 1 cellular, 2 otherwise.
    static int checkNetworkStatus();
};
