#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace net {

// Which transfers may be on the wire: at most a fixed number to one server (scheme, host and
// port) at a time, as a phone's HTTP stack allows; the others wait their turn in the order they
// came. So a screen that asks for thousands of pictures holds a handful of the server's
// connections, not thousands. One thread only (the HTTP worker's).
class TransferLanes {
  public:
    using TransferId = uint64_t;

    explicit TransferLanes(size_t perServer) : perServer_(perServer < 1 ? 1 : perServer) {}

    // Whether `id` may go to `server` now; otherwise it waits in that server's lane.
    bool admit(TransferId id, const std::string& server);
    // `id` is done, cancelled or moves elsewhere: the transfers that may go now in its place,
    // in the order they came (none when `id` was only waiting, or unknown).
    std::vector<TransferId> leave(TransferId id);

  private:
    struct Lane {
        size_t onTheWire = 0;
        std::deque<TransferId> waiting;
    };
    struct Place {
        std::string server;
        bool onTheWire = false;
    };

    const size_t perServer_;
    std::map<std::string, Lane> lanes_;
    std::map<TransferId, Place> places_;
};

}  // namespace net
