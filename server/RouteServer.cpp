/*
 * Runs a loopback HTTP server on top of GuardedHttpServer. Every request first passes refusalOf in
 * the pre-routing and 100-continue hooks. A catch-all method handler then reads the body, and
 * handle records the request and answers it with its registered handler, a static file or a 404,
 * letting the observer see the reply first. send turns the reply's delay, stall, trickle or file
 * part into an httplib content provider. Impl keeps all shared state under one mutex and calls
 * handlers and the observer with it released. The logger counts each finished reply from
 * thread-local values that handle leaves behind.
 */
#include "server/RouteServer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/net/FormEncoding.h"
#include "server/GuardedHttpServer.h"

namespace devserver {
namespace fs = std::filesystem;

namespace {

// ASCII case folding through tolower, with each char cast to unsigned char first. The size check
// comes first, so std::equal never reads past the end of b.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The logger that reports a finished reply runs on the same server thread right after the
// handler, but is only given the httplib request: these carry what the handler decided.
thread_local bool tlsHandled = false;
thread_local bool tlsDropped = false;
thread_local std::string tlsRoute;

// The lookup is exact and keeps the dot, so "clip.MP4" is not found and is sent as
// application/octet-stream.
std::string contentTypeFor(const fs::path& file) {
    static const std::map<std::string, std::string> kTypes = {
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".css", "text/css"},
        {".js", "application/javascript"},
        {".json", "application/json"},
        {".txt", "text/plain; charset=utf-8"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".mp4", "video/mp4"},
        {".m4v", "video/x-m4v"},
        {".mov", "video/quicktime"},
    };
    auto it = kTypes.find(file.extension().string());
    return it != kTypes.end() ? it->second : "application/octet-stream";
}

// What a "Range" header asks of a file: all of it, one part, or a part past its end. Only the
// first range of a list is served; a header that is no byte range counts as absent.
struct RangeRequest {
    enum class Kind { Whole, Part, Unsatisfiable } kind = Kind::Whole;
    size_t first = 0;
    size_t last = 0;
};

// Worked cases for a 100-byte file: "bytes=-30" gives Part 70..99. "bytes=-500" is clamped to all
// 100 bytes, 0..99. "bytes=-0" gives Unsatisfiable. "bytes=10-" gives 10..99. "bytes=100-" gives
// Unsatisfiable. "bytes=10-5" falls back to Whole. For an empty file, every range is
// Unsatisfiable, so size - 1 is never computed.
RangeRequest parseRange(const std::string& header, size_t size) {
    using Kind = RangeRequest::Kind;
    if (!header.starts_with("bytes=")) return {};
    // With no comma, find gives npos and npos - 6 is still huge, so substr runs to the end.
    // "bytes=0-9,20-29" keeps only "0-9".
    std::string rangeText = header.substr(6, header.find(',') - 6);
    size_t dash = rangeText.find('-');
    if (dash == std::string::npos) return {};
    std::string from = rangeText.substr(0, dash);
    std::string to = rangeText.substr(dash + 1);
    auto isNumber = [](const std::string& text) {
        return !text.empty() && std::all_of(text.begin(), text.end(),
                                            [](unsigned char c) { return std::isdigit(c); });
    };
    if (from.empty()) {
        if (!isNumber(to)) return {};
        size_t count = std::min<size_t>(std::stoull(to), size);
        if (count == 0) return {Kind::Unsatisfiable};
        return {Kind::Part, size - count, size - 1};
    }
    // Anything left that is not digits on both sides, such as "bytes=a-5", counts as no Range
    // header.
    if (!isNumber(from) || (!to.empty() && !isNumber(to))) return {};
    size_t first = std::stoull(from);
    if (first >= size) return {Kind::Unsatisfiable};
    size_t last = to.empty() ? size - 1 : std::min<size_t>(std::stoull(to), size - 1);
    if (last < first) return {};
    return {Kind::Part, first, last};
}

RouteReply notFound(const std::string& route) {
    return RouteReply{404, "nothing here for " + route, {}};
}

// Bytes below 0x20 and DEL (0x7F).
bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

// Why a request is answered before its body is read (or its route asked), if it is.
std::optional<RouteReply> refusalOf(const httplib::Request& request, size_t maxBodyBytes) {
    // The path is already decoded: "%00" would cut a file name short of the extension its
    // type is judged by, and a line break would start a new line in the log.
    if (hasControlCharacter(request.path)) return RouteReply{400, "control characters in the path"};
    // A missing header reads as empty and passes. "identity" passes in any letter case.
    const std::string encoding = request.get_header_value("Content-Encoding");
    if (!encoding.empty() && !equalsIgnoringCase(encoding, "identity")) {
        return RouteReply{415, "request bodies are not taken compressed"};
    }
    if (request.has_header("Content-Length")) {
        const std::string length = request.get_header_value("Content-Length");
        if (length.empty() || !std::all_of(length.begin(), length.end(),
                                           [](unsigned char c) { return std::isdigit(c); })) {
            return RouteReply{400, "Content-Length is not a number"};
        }
        // Leading zeros are skipped before the digits are counted, and "000" leaves npos, so it
        // passes as zero. A value with more than 18 significant digits is refused as too large
        // without being parsed, which keeps stoull within range. For example, "00012" has 2
        // significant digits and is compared as 12.
        const size_t digits = length.find_first_not_of('0');
        if (digits != std::string::npos &&
            (length.size() - digits > 18 || std::stoull(length) > maxBodyBytes)) {
            return RouteReply{413, "request body too large"};
        }
    }
    return std::nullopt;
}

// Seconds become whole milliseconds, truncated: 2.5 gives 2500 ms, and 0.0004 gives 0.
GuardedHttpServer::Limits limitsOf(const RouteServer::Options& options) {
    GuardedHttpServer::Limits limits;
    limits.requestDeadline = std::chrono::milliseconds(
        static_cast<long long>(options.requestDeadlineSeconds * 1000));
    limits.workers = options.workers;
    limits.maxBodyBytes = options.maxBodyBytes;
    return limits;
}

}  // namespace

// A form "route" key wins even when its value is empty, so "route=" gives an empty route, not the
// path.
std::string RecordedRequest::route() const {
    auto it = form.find("route");
    return it != form.end() ? it->second : path;
}

// Linear scan in received order. The first header whose name matches wins.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return std::nullopt;
}

class RouteServer::Impl {
  public:
    explicit Impl(const Options& options);
    ~Impl();

    int port() const { return port_; }
    void route(std::string route, Handler handler);
    void removeRoute(std::string_view route);
    void serveStatic(std::string urlPrefix, fs::path folder);
    std::vector<RecordedRequest> requests(std::optional<std::string_view> route) const;
    size_t answered(std::string_view route) const;
    void setObserver(Observer observer);
    void reset();

  private:
    void handle(const httplib::Request& request, httplib::Response& response, std::string body);
    void refuse(const httplib::Request& request, httplib::Response& response, RouteReply reply);
    void send(const httplib::Request& request, httplib::Response& response,
              const RouteReply& reply);
    RouteReply serveFile(const httplib::Request& request, const fs::path& file) const;
    std::optional<fs::path> staticFileFor(const std::string& path) const;
    void waitOrStop(double seconds);
    bool stopRequested() const;
    void countAnswered();

    GuardedHttpServer server_;
    // Stays -1 unless a bind succeeds; the constructor throws in that case.
    int port_ = -1;
    bool recordRequests_ = true;
    size_t maxBodyBytes_;
    std::thread thread_;

    // Guards every member below it. recordRequests_ and maxBodyBytes_ are fixed after construction
    // and are read without it.
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    Observer observer_;
    // std::less<> lets the string_view lookups in removeRoute and answered search without building
    // a std::string.
    std::map<std::string, Handler, std::less<>> routes_;
    // Kept in registration order. staticFileFor picks the longest matching prefix, and between
    // equal prefixes the first registered one.
    std::vector<std::pair<std::string, fs::path>> folders_;
    std::vector<RecordedRequest> requests_;
    std::map<std::string, size_t, std::less<>> answered_;
};

RouteServer::Impl::Impl(const Options& options)
    : server_(limitsOf(options)),
      recordRequests_(options.recordRequests),
      maxBodyBytes_(options.maxBodyBytes) {
    // GET and OPTIONS carry no streamed body here, so httplib's own request.body is used.
    auto plain = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response, request.body);
    };
    // Reading the body ourselves keeps httplib from refusing form bodies over 8 KB (413), and
    // stops at the limit where no Content-Length announced the size (chunked bodies).
    auto withBody = [this](const httplib::Request& request, httplib::Response& response,
                           const httplib::ContentReader& reader) {
        std::string body;
        bool tooLong = false;
        // The test subtracts instead of adding, so body.size() + length cannot overflow. body
        // never grows past maxBodyBytes_, so the subtraction never underflows. Example: with a
        // limit of 10 and 8 bytes held, a 3-byte chunk fails 3 > 2. Returning false also makes
        // `whole` false, which is why tooLong is checked first and 413 wins over 400.
        const bool whole = reader([&](const char* data, size_t length) {
            tooLong = length > maxBodyBytes_ - body.size();
            if (!tooLong) body.append(data, length);
            return !tooLong;
        });
        if (tooLong) return refuse(request, response, RouteReply{413, "request body too large"});
        if (!whole) return refuse(request, response, RouteReply{400, "the request body ended early"});
        handle(request, response, std::move(body));
    };
    // ".*" takes every path, so choosing the answer is left to handle and the route() of each
    // request, not to httplib's patterns.
    server_.Get(".*", plain);
    server_.Options(".*", plain);
    server_.Post(".*", withBody);
    server_.Put(".*", withBody);
    server_.Patch(".*", withBody);
    server_.Delete(".*", withBody);
    // Both run once the head is in and before a byte of the body is read.
    server_.set_pre_routing_handler([this](const httplib::Request& request,
                                           httplib::Response& response) {
        auto refusal = refusalOf(request, maxBodyBytes_);
        // Unhandled lets httplib go on to read the request and call the method handlers.
        if (!refusal) return httplib::Server::HandlerResponse::Unhandled;
        refuse(request, response, std::move(*refusal));
        return httplib::Server::HandlerResponse::Handled;
    });
    server_.set_expect_100_continue_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            auto refusal = refusalOf(request, maxBodyBytes_);
            // Returning 100 lets the client send its body. Otherwise the refusal's status goes
            // back as the final reply, and the body is never invited.
            if (!refusal) return 100;
            refuse(request, response, std::move(*refusal));
            return response.status;
        });
    server_.set_logger(
        [this](const httplib::Request&, const httplib::Response&) { countAnswered(); });

    // Port 0 binds any free port on the loopback address and returns it; a negative result leaves
    // port_ at -1.
    if (options.port == 0) {
        port_ = server_.bind_to_any_port("127.0.0.1");
    } else if (server_.bind_to_port("127.0.0.1", options.port)) {
        port_ = options.port;
    }
    // A bind failure or a false widenListenQueue() throws before the thread starts, so the
    // destructor never runs on a half-built Impl.
    if (port_ < 0 || !server_.widenListenQueue()) {
        throw std::runtime_error(options.port == 0 ? "no free port on 127.0.0.1"
                                                   : "cannot listen on 127.0.0.1:" +
                                                         std::to_string(options.port));
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The socket already accepts connections; waiting for the accept loop makes a stop() from
    // the destructor certain to end it.
    while (!server_.is_running())
        std::this_thread::yield();
}

// stopping_ is set under the lock before the notify, so a waitOrStop that has just checked the
// flag cannot miss the wake. Pending delays, stalls and trickles then return at once, and the
// server stops and the listen thread is joined.
RouteServer::Impl::~Impl() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    server_.stop();
    thread_.join();
}

// operator[] replaces an earlier handler for the same route. That route's answered count is kept.
void RouteServer::Impl::route(std::string route, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[std::move(route)] = std::move(handler);
}

// Recorded requests for the route stay; only the handler and its count go.
void RouteServer::Impl::removeRoute(std::string_view route) {
    std::lock_guard lock(mutex_);
    if (auto it = routes_.find(route); it != routes_.end()) routes_.erase(it);
    if (auto it = answered_.find(route); it != answered_.end()) answered_.erase(it);
}

void RouteServer::Impl::serveStatic(std::string urlPrefix, fs::path folder) {
    std::lock_guard lock(mutex_);
    folders_.emplace_back(std::move(urlPrefix), std::move(folder));
}

// Returns copies made under the lock. The filter recomputes route() for each record, so a form's
// "route" counts, not just the path.
std::vector<RecordedRequest> RouteServer::Impl::requests(
    std::optional<std::string_view> route) const {
    std::lock_guard lock(mutex_);
    if (!route) return requests_;
    std::vector<RecordedRequest> matching;
    std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(matching),
                 [&](const RecordedRequest& request) { return request.route() == *route; });
    return matching;
}

size_t RouteServer::Impl::answered(std::string_view route) const {
    std::lock_guard lock(mutex_);
    auto it = answered_.find(route);
    return it != answered_.end() ? it->second : 0;
}

void RouteServer::Impl::setObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

// The observer and the stop flag survive a reset.
void RouteServer::Impl::reset() {
    std::lock_guard lock(mutex_);
    routes_.clear();
    folders_.clear();
    requests_.clear();
    answered_.clear();
}

// The record is built before the lock is taken. The form is decoded only when Content-Type begins
// with exactly "application/x-www-form-urlencoded", and before the body is moved into the record.
void RouteServer::Impl::handle(const httplib::Request& request, httplib::Response& response,
                                 std::string body) {
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    recorded.headers.assign(request.headers.begin(), request.headers.end());
    recorded.clientAddress = request.remote_addr;
    if (request.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded")) {
        recorded.form = net::decodeForm(body);
    }
    recorded.body = std::move(body);
    std::string route = recorded.route();

    Handler handler;
    Observer observer;
    std::optional<fs::path> file;
    {
        std::lock_guard lock(mutex_);
        if (recordRequests_) requests_.push_back(recorded);
        // The handler and observer are copied so they run with the mutex released. A route removed
        // meanwhile still finishes this request with the copy.
        if (auto it = routes_.find(route); it != routes_.end()) handler = it->second;
        observer = observer_;
    }
    // Static folders are only consulted when no route matched, and only for GET or HEAD; a POST to
    // a file's path gets the 404.
    if (!handler && (request.method == "GET" || request.method == "HEAD")) {
        file = staticFileFor(request.path);
    }
    RouteReply reply = handler ? handler(recorded)
                       : file  ? serveFile(request, *file)
                               : notFound(route);
    // The observer hears of the reply before the delay and before it is sent or dropped.
    if (observer) observer(recorded, reply);

    waitOrStop(reply.delaySeconds);
    // What found nothing is not counted: a table of every path ever asked for would grow with
    // whatever a client makes up.
    tlsHandled = handler || file;
    tlsRoute = route;
    tlsDropped = reply.dropConnection;
    if (reply.dropConnection) {
        // Returns without filling the response, so not a byte goes out.
        GuardedHttpServer::dropConnection();
        return;
    }
    send(request, response, reply);
}

// Refused requests reach no route and are not recorded, but the observer hears of them: the
// sample server's log shows what was turned away.
void RouteServer::Impl::refuse(const httplib::Request& request, httplib::Response& response,
                               RouteReply reply) {
    // Nothing is stored in requests_, and tlsHandled stays false, so refused requests are neither
    // recorded nor counted.
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    recorded.headers.assign(request.headers.begin(), request.headers.end());
    recorded.clientAddress = request.remote_addr;
    Observer observer;
    {
        std::lock_guard lock(mutex_);
        observer = observer_;
    }
    if (observer) observer(recorded, reply);
    GuardedHttpServer::discardRestAfterReply(maxBodyBytes_);
    send(request, response, reply);
}

// Content-Type is pulled out because set_content and set_content_provider take it separately.
// Content-Length is dropped because httplib derives it from the body or the provider's length.
// When several Content-Type headers are given, the last one wins.
void RouteServer::Impl::send(const httplib::Request& request, httplib::Response& response,
                             const RouteReply& reply) {
    // httplib would cut every body down to a requested range again; each reply here is final.
    const_cast<httplib::Request&>(request).ranges.clear();
    response.status = reply.status;
    std::string contentType = "text/plain; charset=utf-8";
    for (const auto& [name, value] : reply.headers) {
        if (equalsIgnoringCase(name, "Content-Type")) {
            contentType = value;
        } else if (!equalsIgnoringCase(name, "Content-Length")) {
            response.set_header(name, value);
        }
    }
    // The provider announces the whole length but writes only the bytes before `stall`, in one
    // write. The next call waits up to 60 s or until stop and then ends the reply short. Example:
    // with a 10-byte body and a stall of 4, the first call writes bytes 0 to 3 and the second call
    // waits. A stall of 0 waits at once, and a stall not below the body size sends normally.
    if (reply.stallAfterBytes && *reply.stallAfterBytes < reply.body.size()) {
        response.set_content_provider(
            reply.body.size(), contentType,
            [this, body = reply.body, stall = *reply.stallAfterBytes](size_t offset, size_t,
                                                                      httplib::DataSink& sink) {
                if (offset >= stall) {
                    waitOrStop(60);
                    return false;
                }
                return sink.write(body.data() + offset, stall - offset);
            });
        return;
    }
    // A zero-length part skips this and ends in set_content with an empty body. The stream sits
    // behind a shared_ptr because the provider must be copyable and an ifstream is not.
    if (reply.filePart && reply.filePart->length > 0) {
        auto in = std::make_shared<std::ifstream>(reply.filePart->path, std::ios::binary);
        in->seekg(static_cast<std::streamoff>(reply.filePart->offset));
        response.set_content_provider(
            reply.filePart->length, contentType,
            [in, piece = std::vector<char>(64 * 1024)](size_t offset, size_t length,
                                                     httplib::DataSink& sink) mutable {
                // httplib asks for the pieces in order, from where the last one ended.
                (void)offset;
                // Each call reads at most 64 KiB. Zero bytes read, from a short or unreadable
                // file, returns false and aborts the reply.
                in->read(piece.data(), static_cast<std::streamsize>(std::min(length, piece.size())));
                const auto got = static_cast<size_t>(in->gcount());
                return got > 0 && sink.write(piece.data(), got);
            });
        return;
    }
    // Each call writes one byte, and every byte after the first waits `pause` first. A 3-byte body
    // at 0.5 s takes about 1 s. Stopping the server ends it at the next byte.
    if (reply.trickleSeconds > 0 && !reply.body.empty()) {
        response.set_content_provider(
            reply.body.size(), contentType,
            [this, body = reply.body, pause = reply.trickleSeconds](size_t offset, size_t,
                                                                    httplib::DataSink& sink) {
                if (offset > 0) waitOrStop(pause);
                if (stopRequested()) return false;
                return sink.write(body.data() + offset, 1);
            });
        return;
    }
    response.set_content(reply.body, contentType);
}

bool RouteServer::Impl::stopRequested() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

// Prefixes are matched as plain strings, and the longest wins: "/media/big/a.mp4" picks
// "/media/big" over "/media". relative_path drops a leading slash, so under "/media",
// "/media/x.png" becomes "x.png".
std::optional<fs::path> RouteServer::Impl::staticFileFor(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const std::pair<std::string, fs::path>* best = nullptr;
    for (const auto& folder : folders_) {
        if (path.starts_with(folder.first) && (!best || folder.first.size() > best->first.size())) {
            best = &folder;
        }
    }
    if (!best) return std::nullopt;
    fs::path relative = fs::path(path.substr(best->first.size())).relative_path();
    // Any ".." component refuses the path. So do a path equal to its prefix, where the relative
    // path is empty, and directories.
    for (const auto& part : relative) {
        if (part == "..") return std::nullopt;
    }
    fs::path file = best->second / relative;
    if (relative.empty() || !fs::is_regular_file(file)) return std::nullopt;
    return file;
}

// A size error, such as a file removed since staticFileFor, answers 404. Whole keeps the default
// 200 and spans the file. Unsatisfiable answers 416 with no body. Part answers 206 for last -
// first + 1 bytes, so 0-9 sends 10.
RouteReply RouteServer::Impl::serveFile(const httplib::Request& request,
                                          const fs::path& file) const {
    std::error_code error;
    const size_t size = fs::file_size(file, error);
    if (error) return notFound(request.path);
    RouteReply reply;
    // No browser may take a file for another type than the one named here.
    reply.headers = {{"Content-Type", contentTypeFor(file)},
                     {"Accept-Ranges", "bytes"},
                     {"X-Content-Type-Options", "nosniff"}};
    RangeRequest range = parseRange(request.get_header_value("Range"), size);
    switch (range.kind) {
        case RangeRequest::Kind::Whole:
            reply.filePart = RouteReply::FilePart{file, 0, size};
            break;
        case RangeRequest::Kind::Unsatisfiable:
            reply.status = 416;
            reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
            break;
        case RangeRequest::Kind::Part:
            reply.status = 206;
            reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(range.first) +
                                                            "-" + std::to_string(range.last) + "/" +
                                                            std::to_string(size));
            reply.filePart = RouteReply::FilePart{file, range.first, range.last - range.first + 1};
            break;
    }
    return reply;
}

// A wait the reply asked for is the server's own doing: it does not count against the
// connection's deadline.
void RouteServer::Impl::waitOrStop(double seconds) {
    if (seconds <= 0) return;
    const auto start = std::chrono::steady_clock::now();
    {
        std::unique_lock lock(mutex_);
        stopped_.wait_for(lock, std::chrono::duration<double>(seconds),
                          [this] { return stopping_; });
    }
    GuardedHttpServer::excuse(std::chrono::steady_clock::now() - start);
}

// tlsHandled is cleared on every call. A later refused or unmatched request on this thread then
// cannot count under a stale tlsRoute.
void RouteServer::Impl::countAnswered() {
    bool counts = tlsHandled && !tlsDropped;
    tlsHandled = false;
    if (!counts) return;
    std::lock_guard lock(mutex_);
    ++answered_[tlsRoute];
}

RouteServer::RouteServer(Options options) : impl_(std::make_unique<Impl>(options)) {}

RouteServer::~RouteServer() = default;

std::string RouteServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port());
}

int RouteServer::port() const {
    return impl_->port();
}

// The reply is captured once, and every request to the route gets a copy of it.
void RouteServer::route(std::string route, RouteReply reply) {
    impl_->route(std::move(route),
                 [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void RouteServer::route(std::string route, Handler handler) {
    impl_->route(std::move(route), std::move(handler));
}

void RouteServer::removeRoute(std::string_view route) {
    impl_->removeRoute(route);
}

void RouteServer::serveStatic(std::string urlPrefix, fs::path folder) {
    impl_->serveStatic(std::move(urlPrefix), std::move(folder));
}

std::vector<RecordedRequest> RouteServer::requests() const {
    return impl_->requests({});
}

std::vector<RecordedRequest> RouteServer::requests(std::string_view route) const {
    return impl_->requests(route);
}

size_t RouteServer::answered(std::string_view route) const {
    return impl_->answered(route);
}

void RouteServer::setObserver(Observer observer) {
    impl_->setObserver(std::move(observer));
}

// Static: it only asks the deadline state of the calling thread's request.
bool RouteServer::requestOverdue() {
    return GuardedHttpServer::pastDeadline();
}

std::optional<std::chrono::steady_clock::duration> RouteServer::requestTimeLeft() {
    return GuardedHttpServer::timeLeft();
}

void RouteServer::reset() {
    impl_->reset();
}

}  // namespace devserver
