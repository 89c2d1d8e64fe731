#pragma once

// The sample server in the test process, on its own free port, with the repository's sample
// data, and a small client that speaks to it as the app does.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Md5.h"
#include "platform/net/FormEncoding.h"
#include "server/RouteServer.h"
#include "server/sample/SampleServer.h"
#include "tests/server/RawConnection.h"

namespace servertest {

// The sample account written in the README.
constexpr const char* kSampleMobile = "13800138000";
constexpr const char* kSamplePassword = "sample123";

// The form a password travels in.
inline std::string passwordHash(const std::string& password) {
    return ns::md5Hex(ns::md5Hex(password));
}

// The accounts' time, moved by the test; read from the server's threads.
class ManualClock {
  public:
    std::chrono::steady_clock::time_point now() const {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(ticks_.load()));
    }
    void advance(std::chrono::steady_clock::duration by) { ticks_ += by.count(); }
    sample::AccountBook::Clock clock() const {
        return [this] { return now(); };
    }

  private:
    std::atomic<std::chrono::steady_clock::rep> ticks_{1};
};

// The app's form: its common keys, the route and `form`.
inline std::string appForm(const std::string& route, std::map<std::string, std::string> form) {
    form.emplace("phone_system", "2");
    form.emplace("appid", "1");
    form.emplace("version_code", "1");
    form["route"] = route;
    return net::formBody(form);
}

class RunningSampleServer {
  public:
    explicit RunningSampleServer(devserver::RouteServer::Options options = {},
                                 sample::PictureDecoder::Options decoding = {})
        : server_(std::make_unique<devserver::RouteServer>(options)),
          content_(*server_, sample::SampleData::load(VANTORO_SAMPLE_DATA_DIR, server_->baseUrl()),
                   [this](const std::string& line) {
                       std::lock_guard lock(mutex_);
                       log_.push_back(line);
                   },
                   clock_.clock(), std::move(decoding)),
          client_("127.0.0.1", server_->port()) {
        // Bounded waits: a server that stops answering fails the test instead of hanging it.
        client_.set_connection_timeout(5);
        client_.set_read_timeout(5);
    }

    // The server stops answering before the routes' content goes.
    ~RunningSampleServer() { server_.reset(); }

    std::string baseUrl() const { return server_->baseUrl(); }
    int port() const { return server_->port(); }
    devserver::RouteServer& routes() { return *server_; }
    // Moves the server's time: codes and sessions age, and uploads waiting to be decoded run out
    // of time, without the test waiting.
    void advance(std::chrono::steady_clock::duration by) {
        clock_.advance(by);
        content_.clockMoved();
    }
    sample::SampleData data() const {
        return sample::SampleData::load(VANTORO_SAMPLE_DATA_DIR, server_->baseUrl());
    }

    // Posts the route with the app's common keys and `form`; the decoded reply.
    ns::Reply post(const std::string& route, std::map<std::string, std::string> form = {}) {
        auto result = client_.Post("/", appForm(route, std::move(form)), "application/x-www-form-urlencoded");
        if (!result) return {};
        return ns::decodeReply(result->body);
    }

    // The same from another client: a connection from the loopback address `source`.
    ns::Reply postFrom(const char* source, const std::string& route,
                       std::map<std::string, std::string> form = {}) {
        const std::string body = appForm(route, std::move(form));
        RawConnection connection(port(), source);
        if (!connection.send("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\n"
                             "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body)) {
            return {};
        }
        const std::string reply = connection.readUntilClosed(5);
        const size_t headEnd = reply.find("\r\n\r\n");
        if (headEnd == std::string::npos) return {};
        return ns::decodeReply(reply.substr(headEnd + 4));
    }

    // GET of an address the server handed out: status and body, status 0 when unanswered.
    std::pair<int, std::string> get(const std::string& address) {
        if (!address.starts_with(baseUrl())) return {0, "not an address of this server"};
        auto result = client_.Get(address.substr(baseUrl().size()));
        if (!result) return {0, ""};
        return {result->status, result->body};
    }

    // The code of the last SMS the server "sent" to that number.
    std::string lastCode(const std::string& mobile) const {
        std::lock_guard lock(mutex_);
        for (auto line = log_.rbegin(); line != log_.rend(); ++line) {
            if (line->starts_with("SMS to " + mobile)) return line->substr(line->rfind(' ') + 1);
        }
        return "";
    }

    std::string login(const std::string& mobile = kSampleMobile,
                      const std::string& password = kSamplePassword) {
        auto reply = post("user/login", {{"mobile", mobile}, {"password", passwordHash(password)}});
        return ns::textValue(*reply.data, "token").value_or("");
    }

  private:
    ManualClock clock_;
    std::unique_ptr<devserver::RouteServer> server_;
    mutable std::mutex mutex_;
    std::vector<std::string> log_;
    sample::SampleServer content_;
    httplib::Client client_;
};

inline std::string resCode(const ns::Reply& reply) {
    return ns::textValue(*reply.root, "resCode").value_or("(no reply)");
}

}  // namespace servertest
