/*
 * Accepted sockets pass from httplib's accept loop to one gathering thread, which polls them all,
 * reads request heads and bodies without blocking, and hands each ready connection to a thread
 * pool. On a worker, `serve` wraps the socket in a ConnectionStream that replays the gathered
 * bytes before reading more, and enforces the per-read idle limit and the whole-request deadline.
 * While `process_request` runs, `tlsConnection` points at that stream, so the static helpers act
 * on the connection of the calling thread. The constructor installs the task-queue factory, so
 * `gatherer_` exists only once httplib has asked for its queue, before any socket reaches
 * `process_and_close_socket`.
 */
#include "server/GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <list>
#include <optional>
#include <thread>
#include <vector>

namespace devserver {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Only a negative result with errno EINTR is retried; success and every other error come back
// unchanged.
template <typename Call>
auto retryOnInterrupt(Call call) {
    for (;;) {
        auto result = call();
        if (result >= 0 || errno != EINTR) return result;
    }
}

// On a failed lookup, ip and port are left untouched; for a family other than IPv4 or IPv6, ip
// becomes empty and port stays as it was.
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
    // `gathered`: what was read of the connection before it came here, read first.
    ConnectionStream(int fd, SteadyClock::time_point deadline, std::chrono::milliseconds idle,
                     std::string gathered)
        : fd_(fd), deadline_(deadline), idle_(idle), gathered_(std::move(gathered)) {}

    // Bytes already held count as readable without polling, so httplib's readiness check never
    // waits while gathered or buffered bytes remain.
    bool is_readable() const override {
        return gatheredOffset_ < gathered_.size() || offset_ < filled_ || waitFor(POLLIN);
    }

    // Poll can report a socket writable after the peer has closed, so a closed peer is checked for
    // separately.
    bool is_writable() const override { return waitFor(POLLOUT) && peerStillThere(); }

    // Gathered bytes are served before anything is received, so the request reads as one stream:
    // with 25 gathered bytes and reads of 10, the calls return 10, 10, 5, then fall through to the
    // socket. A timed-out wait returns -1, end of file returns 0.
    ssize_t read(char* destination, size_t size) override {
        if (gatheredOffset_ < gathered_.size()) {
            const size_t count = std::min(size, gathered_.size() - gatheredOffset_);
            std::memcpy(destination, gathered_.data() + gatheredOffset_, count);
            gatheredOffset_ += count;
            return static_cast<ssize_t>(count);
        }
        if (offset_ >= filled_) {
            if (!waitFor(POLLIN)) return -1;
            // Reset before recv so that a failed or empty receive leaves nothing buffered.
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
        // MSG_NOSIGNAL turns a write to a closed peer into an error rather than SIGPIPE; a short
        // send is returned for httplib to continue.
        return retryOnInterrupt([&] { return ::send(fd_, source, size, MSG_NOSIGNAL); });
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        addressOf(fd_, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        addressOf(fd_, false, ip, port);
    }
    socket_t socket() const override { return fd_; }

    // Pushes the deadline later by the excused time, which also lengthens every later wait, since
    // waitFor reads `deadline_`.
    void excuse(SteadyClock::duration waited) { deadline_ += waited; }
    bool pastDeadline() const { return SteadyClock::now() >= deadline_; }
    SteadyClock::duration timeLeft() const { return deadline_ - SteadyClock::now(); }

    // Replaces any earlier allowance; zero means nothing is discarded after the reply.
    void allowDiscarding(size_t bytes) { discardAllowance_ = bytes; }
    bool discardsRest() const { return discardAllowance_ > 0; }

    // What the client still sends, up to the allowance, or until it stops or a second passes.
    void discardRest() {
        // Caps the deadline at one second from now, which bounds every waitFor in the loop below.
        deadline_ = std::min(deadline_, SteadyClock::now() + std::chrono::seconds(1));
        // Bytes already received but not consumed count toward the allowance: with 1000 allowed
        // and 200 still buffered, at most about 800 more are read.
        size_t discarded = filled_ - offset_ + gathered_.size() - gatheredOffset_;
        while (discarded < discardAllowance_ && waitFor(POLLIN)) {
            const ssize_t got = retryOnInterrupt([&] { return ::recv(fd_, buffer_, sizeof buffer_, 0); });
            if (got <= 0) break;
            discarded += static_cast<size_t>(got);
        }
    }

  private:
    bool waitFor(short events) const {
        // The wait is the shorter of the idle limit and what remains of the deadline, rounded up
        // to whole milliseconds with a floor of one, so 0.3 ms left polls for 1 ms rather than
        // returning at once.
        const auto left = std::min<SteadyClock::duration>(idle_, deadline_ - SteadyClock::now());
        if (left <= SteadyClock::duration::zero()) return false;
        const auto milliseconds =
            std::max<long long>(1, std::chrono::ceil<std::chrono::milliseconds>(left).count());
        pollfd ready{fd_, events, 0};
        // False on timeout and on any poll error other than an interrupt.
        return retryOnInterrupt([&] { return ::poll(&ready, 1, static_cast<int>(milliseconds)); }) > 0;
    }

    // A peer that closed its end reads as end of file; one that only sent more does not.
    bool peerStillThere() const {
        // A zero timeout: with nothing pending the peer is taken as present.
        pollfd ready{fd_, POLLIN, 0};
        if (retryOnInterrupt([&] { return ::poll(&ready, 1, 0); }) <= 0) return true;
        char byte;
        // The peeked byte stays in the socket; 0 here is end of file, and an error also counts as
        // gone.
        return retryOnInterrupt([&] { return ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT); }) > 0;
    }

    const int fd_;
    SteadyClock::time_point deadline_;
    const std::chrono::milliseconds idle_;
    const std::string gathered_;
    size_t gatheredOffset_ = 0;
    char buffer_[4096];
    size_t offset_ = 0;
    size_t filled_ = 0;
    size_t discardAllowance_ = 0;
};

// Set only by `serve` around `process_request` on a worker thread; every other thread sees null,
// and the static helpers then do nothing.
thread_local ConnectionStream* tlsConnection = nullptr;

// Compares ASCII case-insensitively; a text shorter than the prefix never matches.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// Heads longer than this are handed over as they are, for httplib to refuse.
constexpr size_t kMaxHeadBytes = 64 * 1024;

}  // namespace

// Takes the connections that httplib's accept loop hands over, in place of its task queue, and
// gathers their requests on one thread; a connection whose request is in goes to the workers.
class GuardedHttpServer::Gatherer final : public httplib::TaskQueue {
  public:
    // `thread_` is the last member, so the gathering thread starts only after the eventfd, the
    // pool and the lists exist.
    explicit Gatherer(GuardedHttpServer& server)
        : server_(server), limits_(server.limits_), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
          workers_(limits_.workers), thread_([this] { run(); }) {}

    ~Gatherer() override {
        // The thread polls `wake_`, so it is joined before the descriptor is closed.
        shutdown();
        ::close(wake_);
    }

    // The accept loop's call for each connection: straight on to `add`, through the server's
    // process_and_close_socket, on the accept loop's own thread.
    void enqueue(std::function<void()> work) override { work(); }

    // Runs at most once; after the thread is joined, this thread alone owns both lists, and closes
    // every connection not yet handed to a worker.
    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            if (stopped_) return;
            stopped_ = true;
        }
        wakeUp();
        thread_.join();
        for (const int fd : arrived_) closeConnection(fd);
        for (const auto& connection : gathering_) closeConnection(connection.fd);
        arrived_.clear();
        gathering_.clear();
        workers_.shutdown();
    }

    void add(int fd) {
        {
            std::lock_guard lock(mutex_);
            if (!stopped_) {
                arrived_.push_back(fd);
                // -1 marks that the list now owns the descriptor; after stop, `add` closes it
                // instead.
                fd = -1;
            }
        }
        if (fd >= 0) closeConnection(fd);
        wakeUp();
    }

  private:
    struct Connection {
        int fd;
        SteadyClock::time_point deadline;
        SteadyClock::time_point lastByte;
        std::string bytes;
    };

    // Shutdown ends the connection for the peer even if another descriptor to it remains open.
    static void closeConnection(int fd) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }

    void wakeUp() {
        const uint64_t one = 1;
        // The result is ignored: a count still unread already keeps the eventfd readable.
        [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
    }

    // Swapping under the lock keeps it held only for the swap, not for the work below.
    void takeArrived() {
        std::vector<int> arrived;
        {
            std::lock_guard lock(mutex_);
            arrived.swap(arrived_);
        }
        const auto now = SteadyClock::now();
        for (const int fd : arrived) {
            // Entries join at the back, so the front is the longest waiting: with `maxGathering`
            // entries already present, each arrival closes the oldest.
            if (gathering_.size() >= limits_.maxGathering) drop(gathering_.begin());
            // The idle clock starts at arrival, as if a byte had just come.
            gathering_.push_back(Connection{fd, now + limits_.requestDeadline, now, {}});
        }
    }

    // Keeps `gathered_` equal to the sum of the listed buffers; returns the next entry for loops
    // that erase while walking.
    std::list<Connection>::iterator drop(std::list<Connection>::iterator connection) {
        closeConnection(connection->fd);
        gathered_ -= connection->bytes.size();
        return gathering_.erase(connection);
    }

    std::list<Connection>::iterator handOver(std::list<Connection>::iterator connection) {
        // Subtracted before the buffer is moved into the task, which leaves it empty; the worker
        // owns the descriptor from here.
        gathered_ -= connection->bytes.size();
        workers_.enqueue([server = &server_, fd = connection->fd, bytes = std::move(connection->bytes),
                          deadline = connection->deadline]() mutable {
            server->serve(fd, std::move(bytes), deadline);
        });
        return gathering_.erase(connection);
    }

    // Whether a worker can take the connection now: its head is in and so is its body, or
    // its body is one the worker reads.
    bool readyForWorker(const Connection& connection) const {
        const size_t headEnd = connection.bytes.find("\r\n\r\n");
        // Without a complete head, only a head of the maximum size goes on, for httplib to refuse.
        if (headEnd == std::string::npos) return connection.bytes.size() >= kMaxHeadBytes;
        // The cut keeps the last header's CRLF, so every header line ends in one; starting at the
        // first CRLF skips the request line.
        std::string_view head = std::string_view(connection.bytes).substr(0, headEnd + 2);
        std::optional<size_t> length;
        for (size_t at = head.find("\r\n"); at != std::string_view::npos;) {
            const size_t next = head.find("\r\n", at + 2);
            const std::string_view line = head.substr(at + 2, next == std::string_view::npos ? 0 : next - at - 2);
            at = next;
            // Chunked and "Expect" bodies are read by the worker, not gathered.
            if (startsWithIgnoringCase(line, "transfer-encoding:") || startsWithIgnoringCase(line, "expect:"))
                return true;
            if (startsWithIgnoringCase(line, "content-length:")) {
                // 15 is the length of "content-length:". At most 18 digits keeps stoull from
                // overflowing; anything else, trailing spaces included, goes to the worker to
                // refuse. With repeated headers, the last one decides.
                std::string_view value = line.substr(15);
                while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
                if (value.empty() || value.size() > 18 ||
                    !std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); }))
                    return true;
                length = std::stoull(std::string(value));
            }
        }
        // No length means no body, so the head alone is ready; an oversized body is left for the
        // worker to read.
        if (!length || *length > limits_.maxBodyBytes) return true;
        // With the blank line at offset 100 the body starts at 104, so a length of 50 needs at
        // least 154 bytes.
        return connection.bytes.size() - (headEnd + 4) >= *length;
    }

    // Reads what the connection has; false when it closed or failed.
    bool readFrom(Connection& connection) {
        char chunk[16 * 1024];
        const ssize_t got = retryOnInterrupt([&] { return ::recv(connection.fd, chunk, sizeof chunk, MSG_DONTWAIT); });
        // EAGAIN only means nothing is there yet; 0 means the peer closed.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        if (got > 0) {
            connection.bytes.append(chunk, static_cast<size_t>(got));
            gathered_ += static_cast<size_t>(got);
            connection.lastByte = SteadyClock::now();
        }
        return true;
    }

    void run() {
        std::vector<pollfd> watched;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stopped_) return;
            }
            takeArrived();
            const auto now = SteadyClock::now();
            // Sleeps until the earliest connection ends, at most a second; an arrival or stop
            // wakes it sooner through the eventfd.
            auto wakeAt = now + std::chrono::seconds(1);
            for (auto connection = gathering_.begin(); connection != gathering_.end();) {
                // A connection ends at its request deadline or after the idle limit without a
                // byte, whichever comes first.
                const auto endsAt = std::min(connection->deadline, connection->lastByte + limits_.idleLimit);
                if (endsAt <= now) {
                    connection = drop(connection);
                } else {
                    wakeAt = std::min(wakeAt, endsAt);
                    ++connection;
                }
            }
            // Index 0 is the eventfd; the rest follow the list order used by the loop below.
            watched.assign(1, pollfd{wake_, POLLIN, 0});
            for (const auto& connection : gathering_) watched.push_back(pollfd{connection.fd, POLLIN, 0});
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now).count();
            if (::poll(watched.data(), watched.size(), static_cast<int>(std::max<long long>(1, wait))) < 0 &&
                errno != EINTR) {
                continue;
            }
            if (watched[0].revents) {
                uint64_t count;
                // Reading resets the eventfd counter, so the next poll does not return at once.
                [[maybe_unused]] const auto read = ::read(wake_, &count, sizeof count);
            }
            // The list only loses entries below, and takes new ones only at the top of the loop,
            // so it still lines up with the descriptors polled.
            size_t index = 1;
            for (auto connection = gathering_.begin(); connection != gathering_.end(); ++index) {
                if (!watched[index].revents) {
                    ++connection;
                } else if (!readFrom(*connection)) {
                    connection = drop(connection);
                } else if (readyForWorker(*connection) || gathered_ > limits_.maxGatheredBytes) {
                    connection = handOver(connection);
                } else {
                    ++connection;
                }
            }
        }
    }

    GuardedHttpServer& server_;
    const Limits limits_;
    const int wake_;
    httplib::ThreadPool workers_;
    std::mutex mutex_;
    bool stopped_ = false;
    std::vector<int> arrived_;
    // Touched only by the gathering thread, and by shutdown once it has ended.
    std::list<Connection> gathering_;
    size_t gathered_ = 0;
    std::thread thread_;
};

GuardedHttpServer::GuardedHttpServer(Limits limits) : limits_(limits) {
    // The factory runs when httplib makes its task queue; the Gatherer copies the limits then.
    new_task_queue = [this] {
        gatherer_ = new Gatherer(*this);
        return gatherer_;
    };
}

GuardedHttpServer::~GuardedHttpServer() = default;

bool GuardedHttpServer::widenListenQueue() {
    // `svr_sock_` is httplib's listening socket; listening again on it only changes the queue
    // length.
    return ::listen(svr_sock_, limits_.backlog) == 0;
}

void GuardedHttpServer::excuse(std::chrono::steady_clock::duration waited) {
    if (tlsConnection) tlsConnection->excuse(waited);
}

bool GuardedHttpServer::pastDeadline() {
    return tlsConnection && tlsConnection->pastDeadline();
}

std::optional<SteadyClock::duration> GuardedHttpServer::timeLeft() {
    if (!tlsConnection) return std::nullopt;
    return tlsConnection->timeLeft();
}

void GuardedHttpServer::dropConnection() {
    // Only shuts the socket down; `serve` still closes the descriptor.
    if (tlsConnection) ::shutdown(tlsConnection->socket(), SHUT_RDWR);
}

void GuardedHttpServer::discardRestAfterReply(size_t bytes) {
    if (tlsConnection) tlsConnection->allowDiscarding(bytes);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    // The gatherer now owns the socket, closing it on drop, stop or after serving.
    gatherer_->add(sock);
    return true;
}

void GuardedHttpServer::serve(socket_t sock, std::string gathered, SteadyClock::time_point deadline) {
    ConnectionStream stream(sock, deadline, limits_.idleLimit, std::move(gathered));
    tlsConnection = &stream;
    bool closedByClient = false;
    // Passing true closes after one request, so each connection carries only one.
    process_request(stream, true, closedByClient, nullptr);
    // Cleared before the discard phase, so the helpers have no effect during it.
    tlsConnection = nullptr;
    if (stream.discardsRest()) {
        ::shutdown(sock, SHUT_WR);
        stream.discardRest();
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

}  // namespace devserver
