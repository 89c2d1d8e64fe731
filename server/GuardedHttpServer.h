#pragma once

// Private to the route server: the only place besides RouteServer.cpp that sees httplib.

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace devserver {

// An httplib server that slow or silent clients cannot take over. A connection is given to a
// worker only once its request has arrived: one thread gathers the heads and bodies of every
// connection at once, with poll, so a client that sends a byte now and then costs a descriptor,
// not a worker. Bodies are gathered whole up to `maxBodyBytes` while all gathered bytes stay
// within `maxGatheredBytes`; a longer body, one announced only in chunks, and one the client
// sends only after "100 Continue" are read by the worker. Every connection has a deadline for
// the whole request, from its arrival to the last byte of the reply, on top of the idle limit of
// each read and write; at most `maxGathering` connections are gathered at once, and a new one
// beyond that pushes out the one that has waited longest. Workers answer on a pool of `workers`
// threads. Each connection carries one request.
class GuardedHttpServer : public httplib::Server {
  public:
    struct Limits {
        std::chrono::milliseconds requestDeadline{15000};
        std::chrono::milliseconds idleLimit{5000};
        size_t workers = 32;
        int backlog = 128;
        size_t maxBodyBytes = 4 * 1024 * 1024;
        size_t maxGatheredBytes = 64 * 1024 * 1024;
        size_t maxGathering = 4096;
    };
    ~GuardedHttpServer() override;

    explicit GuardedHttpServer(Limits limits);

    // httplib listens with a queue of five; call once the port is bound.
    bool widenListenQueue();

    // Time the server itself chose to spend on the connection this thread serves (a reply held
    // back or trickled on purpose) does not count against its deadline.
    static void excuse(std::chrono::steady_clock::duration waited);
    // Whether the connection this thread serves has passed its deadline: its client is cut
    // off and no reply will reach it. False on a thread that serves none.
    static bool pastDeadline();
    // How long until then (negative once past); nothing on a thread that serves none.
    static std::optional<std::chrono::steady_clock::duration> timeLeft();
    // Closes the connection this thread serves without another byte.
    static void dropConnection();
    // The connection this thread serves is answered before its request was read to the end:
    // once the reply is out, the rest (at most `bytes`, for at most a second) is read and
    // thrown away, so that a client still sending gets to read the reply rather than a reset.
    static void discardRestAfterReply(size_t bytes);

    class Gatherer;

  private:
    bool process_and_close_socket(socket_t sock) override;
    // Answers the connection whose first `gathered` bytes were already read.
    void serve(socket_t sock, std::string gathered, std::chrono::steady_clock::time_point deadline);

    Limits limits_;
    // Lives as long as the accept loop that feeds it.
    Gatherer* gatherer_ = nullptr;
};

}  // namespace devserver
