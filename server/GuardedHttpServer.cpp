#include "server/GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace devserver {
namespace {

using SteadyClock = std::chrono::steady_clock;

template <typename Call>
auto retryOnInterrupt(Call call) {
    for (;;) {
        auto result = call();
        if (result >= 0 || errno != EINTR) return result;
    }
}

void addressOf(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if ((peer ? getpeername(fd, raw, &length) : getsockname(fd, raw, &length)) != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

// One connection's socket as httplib reads and writes it. Every wait ends at the idle limit or
// at the connection's deadline, whichever comes first, so a client that trickles a byte now
// and then is cut off all the same.
class ConnectionStream final : public httplib::Stream {
  public:
    ConnectionStream(int fd, SteadyClock::time_point deadline, std::chrono::milliseconds idle)
        : fd_(fd), deadline_(deadline), idle_(idle) {}

    bool is_readable() const override { return offset_ < filled_ || waitFor(POLLIN); }

    bool is_writable() const override { return waitFor(POLLOUT) && peerStillThere(); }

    ssize_t read(char* destination, size_t size) override {
        if (offset_ >= filled_) {
            if (!waitFor(POLLIN)) return -1;
            offset_ = filled_ = 0;
            const ssize_t got = retryOnInterrupt([&] { return ::recv(fd_, buffer_, sizeof buffer_, 0); });
            if (got <= 0) return got;
            filled_ = static_cast<size_t>(got);
        }
        const size_t count = std::min(size, filled_ - offset_);
        std::memcpy(destination, buffer_ + offset_, count);
        offset_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* source, size_t size) override {
        if (!waitFor(POLLOUT)) return -1;
        return retryOnInterrupt([&] { return ::send(fd_, source, size, MSG_NOSIGNAL); });
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        addressOf(fd_, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        addressOf(fd_, false, ip, port);
    }
    socket_t socket() const override { return fd_; }

    void excuse(SteadyClock::duration waited) { deadline_ += waited; }

    void allowDiscarding(size_t bytes) { discardAllowance_ = bytes; }
    bool discardsRest() const { return discardAllowance_ > 0; }

    // What the client still sends, up to the allowance, or until it stops or a second passes.
    void discardRest() {
        deadline_ = std::min(deadline_, SteadyClock::now() + std::chrono::seconds(1));
        size_t discarded = filled_ - offset_;
        while (discarded < discardAllowance_ && waitFor(POLLIN)) {
            const ssize_t got = retryOnInterrupt([&] { return ::recv(fd_, buffer_, sizeof buffer_, 0); });
            if (got <= 0) break;
            discarded += static_cast<size_t>(got);
        }
    }

  private:
    bool waitFor(short events) const {
        const auto left = std::min<SteadyClock::duration>(idle_, deadline_ - SteadyClock::now());
        if (left <= SteadyClock::duration::zero()) return false;
        const auto milliseconds =
            std::max<long long>(1, std::chrono::ceil<std::chrono::milliseconds>(left).count());
        pollfd ready{fd_, events, 0};
        return retryOnInterrupt([&] { return ::poll(&ready, 1, static_cast<int>(milliseconds)); }) > 0;
    }

    // A peer that closed its end reads as end of file; one that only sent more does not.
    bool peerStillThere() const {
        pollfd ready{fd_, POLLIN, 0};
        if (retryOnInterrupt([&] { return ::poll(&ready, 1, 0); }) <= 0) return true;
        char byte;
        return retryOnInterrupt([&] { return ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT); }) > 0;
    }

    const int fd_;
    SteadyClock::time_point deadline_;
    const std::chrono::milliseconds idle_;
    char buffer_[4096];
    size_t offset_ = 0;
    size_t filled_ = 0;
    size_t discardAllowance_ = 0;
};

thread_local ConnectionStream* tlsConnection = nullptr;

}  // namespace

GuardedHttpServer::GuardedHttpServer(Limits limits) : limits_(limits) {
    new_task_queue = [workers = limits.workers] { return new httplib::ThreadPool(workers); };
}

bool GuardedHttpServer::widenListenQueue() {
    return ::listen(svr_sock_, limits_.backlog) == 0;
}

void GuardedHttpServer::excuse(std::chrono::steady_clock::duration waited) {
    if (tlsConnection) tlsConnection->excuse(waited);
}

void GuardedHttpServer::dropConnection() {
    if (tlsConnection) ::shutdown(tlsConnection->socket(), SHUT_RDWR);
}

void GuardedHttpServer::discardRestAfterReply(size_t bytes) {
    if (tlsConnection) tlsConnection->allowDiscarding(bytes);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    ConnectionStream stream(sock, SteadyClock::now() + limits_.requestDeadline, limits_.idleLimit);
    tlsConnection = &stream;
    bool closedByClient = false;
    const bool answered = process_request(stream, true, closedByClient, nullptr);
    tlsConnection = nullptr;
    if (stream.discardsRest()) {
        ::shutdown(sock, SHUT_WR);
        stream.discardRest();
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return answered;
}

}  // namespace devserver
