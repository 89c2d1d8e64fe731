#pragma once

// A client that writes exactly the bytes a test gives it, however wrong or slow: what the
// server's guards are there for. Every wait on the server is real and bounded.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace servertest {

class RawConnection {
  public:
    // From `source` when given: any 127.x.y.z address is this machine too, and the server
    // sees it as another client.
    explicit RawConnection(int port, const char* source = nullptr)
        : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        if (source) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            if (::inet_pton(AF_INET, source, &local.sin_addr) != 1 ||
                ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
                return;
            }
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }

    // False once the server no longer takes bytes (it closed the connection).
    bool send(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t count = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) return false;
            sent += static_cast<size_t>(count);
        }
        return true;
    }

    // Whatever arrives until the server closes the connection or `seconds` pass.
    std::string readUntilClosed(double seconds) {
        std::string received;
        const auto deadline = deadlineIn(seconds);
        char chunk[4096];
        while (waitReadable(deadline)) {
            const ssize_t count = ::recv(fd_, chunk, sizeof chunk, 0);
            if (count <= 0) {
                closed_ = true;
                break;
            }
            received.append(chunk, static_cast<size_t>(count));
        }
        return received;
    }

    // Whether the server closed the connection within `seconds` (what it sent meanwhile is
    // dropped).
    bool closedWithin(double seconds) {
        readUntilClosed(seconds);
        return closed_;
    }

    // Waits up to `seconds` for a sign of the server (bytes or its close); true if one came.
    // A wait of 0 s looks once at what is there now.
    bool heardWithin(double seconds) {
        pollfd ready{fd_, POLLIN, 0};
        return ::poll(&ready, 1, static_cast<int>(seconds * 1000)) > 0;
    }

  private:
    static std::chrono::steady_clock::time_point deadlineIn(double seconds) {
        return std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(seconds));
    }

    bool waitReadable(std::chrono::steady_clock::time_point deadline) const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd ready{fd_, POLLIN, 0};
        return ::poll(&ready, 1, static_cast<int>(left.count())) > 0;
    }

    int fd_;
    bool connected_ = false;
    bool closed_ = false;
};

}  // namespace servertest
