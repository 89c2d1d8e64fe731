#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace devserver {

// One request as the server received it.
struct RecordedRequest {
    std::string method;
    std::string path;  // without the query
    std::string body;  // the exact bytes
    std::vector<std::pair<std::string, std::string>> headers;
    std::map<std::string, std::string> form;  // decoded from a form-encoded body
    // The network address the request came from, as the connection shows it.
    std::string clientAddress;

    // The operation the request names: its form's "route", or its path when the form has none.
    std::string route() const;
    // The first header of that name, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

struct RouteReply {
    RouteReply() = default;
    RouteReply(int status, std::string body = {},
               std::vector<std::pair<std::string, std::string>> headers = {})
        : status(status), body(std::move(body)), headers(std::move(headers)) {}

    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Real seconds the server waits before answering, on its own thread. Stopping the server
    // cuts the wait short.
    double delaySeconds = 0;
    // Close the connection without sending a single byte.
    bool dropConnection = false;
    // Send the body one byte at a time, this many real seconds apart (a slow server).
    double trickleSeconds = 0;
    // Send only this many bytes of the body, then hold the connection open without sending
    // more until the client gives up or the server stops (a server that hangs mid-reply). The
    // announced length stays the whole body's.
    std::optional<size_t> stallAfterBytes;
    // Where set, the body is these bytes of a file instead, read piece by piece as they are sent.
    struct FilePart {
        std::filesystem::path path;
        size_t offset = 0;
        size_t length = 0;
    };
    std::optional<FilePart> filePart;
};

// An HTTP server on 127.0.0.1 only, answering each request by the handler of its route: the
// tests script it per route, and the sample server is built on it. It listens before the
// constructor returns and is stopped and joined by the destructor.
//
// Every request, whatever its method and path, is recorded and then answered by, in order:
// the route registered under its `route()`; for GET and HEAD, a static folder whose prefix
// starts its path; otherwise 404 with a short text. Replies never keep the connection open, so
// a client never reuses a connection the server already dropped. All members are thread-safe.
//
// Some requests are refused before any of that, seen only by the observer: a path with a
// control character (400), a compressed body (415), and a body longer than the limit (413),
// from its Content-Length before a byte of it is read, else as soon as the reading passes the
// limit. A connection that has not sent its request and taken its reply by the deadline is
// closed; the waits a reply asks for do not count. Requests are gathered from every connection
// at once before a worker takes them, so clients that send slowly keep no one else waiting.
class RouteServer {
  public:
    using Handler = std::function<RouteReply(const RecordedRequest&)>;
    // Told of every request once its reply is decided, on the server thread that answers it.
    using Observer = std::function<void(const RecordedRequest&, const RouteReply&)>;

    struct Options {
        // 0 takes a free port.
        int port = 0;
        // A long-running server keeps no history: `requests()` then stays empty.
        bool recordRequests = true;
        size_t maxBodyBytes = 4 * 1024 * 1024;
        // Real seconds a connection may take, from its first byte to the last of its reply.
        double requestDeadlineSeconds = 15;
        // Requests answered at once; more wait for a worker. A connection takes one only once its
        // request has arrived, so slow clients hold none.
        size_t workers = 32;
    };

    RouteServer() : RouteServer(Options{}) {}
    // Throws std::runtime_error when the port cannot be bound.
    explicit RouteServer(Options options);
    ~RouteServer();
    RouteServer(const RouteServer&) = delete;
    RouteServer& operator=(const RouteServer&) = delete;

    // "http://127.0.0.1:PORT", no trailing slash.
    std::string baseUrl() const;
    int port() const;

    // A later registration for the same route replaces the earlier one.
    void route(std::string route, RouteReply reply);
    void route(std::string route, Handler handler);
    void removeRoute(std::string_view route);

    // GET `urlPrefix` + relative path serves that file of `folder` (never outside it), with
    // "Accept-Ranges: bytes". "Range: bytes=a-b", "bytes=a-" or "bytes=-n" answers 206 with
    // "Content-Range: bytes a-b/total"; a range that starts past the end answers 416. Only the
    // bytes sent are read from the file, as they are sent.
    void serveStatic(std::string urlPrefix, std::filesystem::path folder);

    // In arrival order.
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requests(std::string_view route) const;

    // Replies to that route sent in full (dropped connections do not count). Only routes and
    // static files are counted, not paths that found nothing; a removed route's count goes.
    size_t answered(std::string_view route) const;

    void setObserver(Observer observer);

    // Whether the request a handler answers on this thread has passed its deadline: its client
    // is cut off and gets no reply, so nothing more of its work is wanted. A handler that may
    // work long asks now and then and stops. False outside a handler.
    static bool requestOverdue();
    // How long until then, for a handler that waits on something: a reply has to be on its way
    // before that. Nothing outside a handler.
    static std::optional<std::chrono::steady_clock::duration> requestTimeLeft();

    // Forgets routes, static folders, recorded requests and answered counts.
    void reset();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
