/*
 * Counts, per server key, the transfers on the wire and queues the rest in arrival order. places_
 * remembers for each known id its server and whether it holds a slot, so leave can find its lane;
 * a lane exists only while something is on the wire or waiting.
 */
#include "platform/net/TransferLanes.h"

#include <algorithm>

namespace net {

bool TransferLanes::admit(TransferId id, const std::string& server) {
    Lane& lane = lanes_[server];
    // A free slot is not enough while others wait, so a newcomer never overtakes the queue.
    const bool goes = lane.onTheWire < perServer_ && lane.waiting.empty();
    if (goes) {
        ++lane.onTheWire;
    } else {
        lane.waiting.push_back(id);
    }
    places_[id] = {server, goes};
    return goes;
}

std::vector<TransferLanes::TransferId> TransferLanes::leave(TransferId id) {
    std::vector<TransferId> next;
    auto place = places_.find(id);
    if (place == places_.end()) return next;
    const auto laneIt = lanes_.find(place->second.server);
    Lane& lane = laneIt->second;
    if (place->second.onTheWire) {
        --lane.onTheWire;
        // The freed slot goes to the oldest waiting ids, which are marked on the wire before being
        // handed back.
        while (lane.onTheWire < perServer_ && !lane.waiting.empty()) {
            const TransferId goes = lane.waiting.front();
            lane.waiting.pop_front();
            ++lane.onTheWire;
            places_[goes].onTheWire = true;
            next.push_back(goes);
        }
    } else {
        // A waiting id holds no slot, so nothing new may go.
        std::erase(lane.waiting, id);
    }
    places_.erase(place);
    // An idle lane is dropped so lanes_ does not keep every server ever used.
    if (lane.onTheWire == 0 && lane.waiting.empty()) lanes_.erase(laneIt);
    return next;
}

}  // namespace net
