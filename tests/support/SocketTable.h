#pragma once

// The system's table of TCP sockets, for tests that look at which connections a process holds.

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace test {

enum class SocketEnd { Local, Remote };

// The inodes (as a descriptor's link names them, "socket:[123]") of the IPv4 TCP sockets of any
// process on this machine whose `end` is at port `port`: a server's own sockets by their local
// end, its clients' by their remote one.
inline std::set<std::string> tcpSocketsAtPort(int port, SocketEnd end) {
    std::set<std::string> inodes;
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    std::ifstream table("/proc/self/net/tcp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
            timeout >> inode;
        if ((end == SocketEnd::Local ? local : remote).ends_with(wanted))
            inodes.insert("socket:[" + inode + "]");
    }
    return inodes;
}

}  // namespace test
