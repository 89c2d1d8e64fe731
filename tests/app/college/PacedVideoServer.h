#pragma once

// A server of one video whose bytes go out only as far as the test lets them: each request is
// answered at once with a 200 head announcing the whole length (or, made so, no length at all:
// the end of the connection ends the body), and then with the bytes the test has released so
// far, and more as it releases them. So a test decides how a download moves
// while the clock it cares about is the main loop's manual one.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace collegetest {

class PacedVideoServer {
  public:
    enum class Length { Announced, Unsaid };
    explicit PacedVideoServer(std::string body, Length announced = Length::Announced)
        : body_(std::move(body)), announcesLength_(announced == Length::Announced) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(listener_, 4) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
        thread_ = std::thread([this] { serve(); });
    }
    ~PacedVideoServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    PacedVideoServer(const PacedVideoServer&) = delete;
    PacedVideoServer& operator=(const PacedVideoServer&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Lets the body out up to byte `end` (the whole body at most).
    void releaseUpTo(size_t end) {
        {
            std::lock_guard lock(mutex_);
            released_ = std::min(end, body_.size());
        }
        changed_.notify_all();
    }
    // The "Range" header of each request received ("" without one), in order.
    std::vector<std::string> ranges() const {
        std::lock_guard lock(mutex_);
        return ranges_;
    }

  private:
    bool stopping() const {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    void serve() {
        while (!stopping()) {
            pollfd waiting{listener_, POLLIN, 0};
            // Looks again now and then for the end of the test.
            if (::poll(&waiting, 1, 50) <= 0) continue;
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            answer(connection);
            ::close(connection);
        }
    }

    void answer(int connection) {
        std::string head;
        char buffer[1024];
        while (head.find("\r\n\r\n") == std::string::npos) {
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, 50) <= 0) {
                if (stopping()) return;
                continue;
            }
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            head.append(buffer, static_cast<size_t>(got));
        }
        {
            std::lock_guard lock(mutex_);
            ranges_.push_back(rangeOf(head));
        }
        const std::string length =
            announcesLength_ ? "Content-Length: " + std::to_string(body_.size()) + "\r\n" : "";
        const std::string reply =
            "HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\n" + length + "Connection: close\r\n\r\n";
        if (!sendAll(connection, reply)) return;
        size_t sent = 0;
        while (sent < body_.size()) {
            size_t end = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || released_ > sent; });
                if (stopping_) return;
                end = released_;
            }
            if (!sendAll(connection, std::string_view(body_).substr(sent, end - sent))) return;
            sent = end;
        }
    }

    static bool sendAll(int connection, std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t put = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (put <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(put));
        }
        return true;
    }

    static std::string rangeOf(const std::string& head) {
        std::string lower = head;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const size_t at = lower.find("\r\nrange:");
        if (at == std::string::npos) return "";
        const size_t start = head.find_first_not_of(' ', at + 8);
        return head.substr(start, head.find("\r\n", start) - start);
    }

    const std::string body_;
    const bool announcesLength_;
    int listener_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    size_t released_ = 0;
    bool stopping_ = false;
    std::vector<std::string> ranges_;
    std::thread thread_;
};

}  // namespace collegetest
