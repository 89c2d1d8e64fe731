#pragma once

// Private to the route server: the only place besides RouteServer.cpp that sees httplib.

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <mutex>

namespace devserver {

// An httplib server that no handful of slow or silent clients can take over: every connection
// gets a deadline for the whole request, from its first byte to the last byte of the reply, on
// top of the idle limit of each read and write; it answers on a pool of `workers` threads and
// queues up to `backlog` connections that wait for one. Each connection carries one request.
class GuardedHttpServer : public httplib::Server {
  public:
    struct Limits {
        std::chrono::milliseconds requestDeadline{15000};
        std::chrono::milliseconds idleLimit{5000};
        size_t workers = 32;
        int backlog = 128;
    };

    explicit GuardedHttpServer(Limits limits);

    // httplib listens with a queue of five; call once the port is bound.
    bool widenListenQueue();

    // Time the server itself chose to spend on the connection this thread serves (a reply held
    // back or trickled on purpose) does not count against its deadline.
    static void excuse(std::chrono::steady_clock::duration waited);
    // Closes the connection this thread serves without another byte.
    static void dropConnection();
    // The connection this thread serves is answered before its request was read to the end:
    // once the reply is out, the rest (at most `bytes`, for at most a second) is read and
    // thrown away, so that a client still sending gets to read the reply rather than a reset.
    static void discardRestAfterReply(size_t bytes);

  private:
    bool process_and_close_socket(socket_t sock) override;

    Limits limits_;
};

}  // namespace devserver
