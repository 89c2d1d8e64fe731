#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <variant>

#include "platform/core/RunLoop.h"
#include "platform/core/StandIn.h"
#include "platform/net/TransferLanes.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

// Requests of one kind of traffic on the wire to one server at a time, as a phone's HTTP stack
// allows each of its sessions.
constexpr size_t kConnectionsPerServer = 6;
constexpr size_t kTrafficKinds = 3;

// The lane a request takes its turn in: its kind of traffic to its server.
std::string laneName(Traffic traffic, const std::string& server) {
    return std::to_string(static_cast<int>(traffic)) + " " + server;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// The platform names a status in lower case; codes it has no name for get their class's name.
std::string statusReason(long status) {
    static const std::map<long, const char*> kReasons = {
        {100, "continue"},
        {101, "switching protocols"},
        {200, "no error"},
        {201, "created"},
        {202, "accepted"},
        {203, "non-authoritative information"},
        {204, "no content"},
        {205, "reset content"},
        {206, "partial content"},
        {300, "multiple choices"},
        {301, "moved permanently"},
        {302, "found"},
        {303, "see other"},
        {304, "not modified"},
        {305, "needs proxy"},
        {307, "redirected"},
        {308, "permanent redirect"},
        {400, "bad request"},
        {401, "unauthorized"},
        {402, "payment required"},
        {403, "forbidden"},
        {404, "not found"},
        {405, "method not allowed"},
        {406, "unacceptable"},
        {407, "proxy authentication required"},
        {408, "request timed out"},
        {409, "conflict"},
        {410, "no longer exists"},
        {411, "length required"},
        {412, "precondition failed"},
        {413, "request too large"},
        {414, "requested URL too long"},
        {415, "unsupported media type"},
        {416, "requested range not satisfiable"},
        {417, "expectation failed"},
        {429, "too many requests"},
        {500, "internal server error"},
        {501, "unimplemented"},
        {502, "bad gateway"},
        {503, "service unavailable"},
        {504, "gateway timed out"},
        {505, "unsupported version"},
    };
    if (auto it = kReasons.find(status); it != kReasons.end()) return it->second;
    if (status >= 100 && status < 200) return "informational";
    if (status >= 200 && status < 300) return "success";
    if (status >= 300 && status < 400) return "redirected";
    if (status >= 400 && status < 500) return "client error";
    return "server error";
}

// Transport failures in the platform's words, so that logs and messages read the same.
HttpError transportFailure(CURLcode code, bool idleTimedOut, const char* curlText) {
    if (idleTimedOut) return {"The request timed out.", 0, FailureKind::TimedOut};
    switch (code) {
        case CURLE_COULDNT_CONNECT:
            return {"Could not connect to the server.", 0, FailureKind::CannotConnect};
        case CURLE_OPERATION_TIMEDOUT:
            return {"The request timed out.", 0, FailureKind::TimedOut};
        case CURLE_COULDNT_RESOLVE_HOST:
            return {"A server with the specified hostname could not be found.", 0,
                    FailureKind::CannotFindHost};
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return {"unsupported URL", 0, FailureKind::BadURL};
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return {"The network connection was lost.", 0, FailureKind::ConnectionLost};
        default:
            return {curlText[0] != '\0' ? curlText : curl_easy_strerror(code), 0,
                    FailureKind::Other};
    }
}

HttpError statusFailure(long status) {
    return {"Request failed: " + statusReason(status) + " (" + std::to_string(status) + ")",
            status, FailureKind::HttpStatus};
}

bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Scheme, host and port, with the scheme's default port filled in; nullopt when unparsable.
std::optional<std::string> originOf(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed) return std::nullopt;
    std::optional<std::string> origin;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            std::string lowerHost(host);
            std::transform(lowerHost.begin(), lowerHost.end(), lowerHost.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            origin = std::string(scheme) + "://" + lowerHost + ":" + port;
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(parsed);
    return origin;
}

// Headers that say what is asked for rather than who asks; they follow a redirect anywhere.
bool describesTheRequest(std::string_view name) {
    for (std::string_view kept : {"Range", "If-Range", "Accept", "Accept-Language", "User-Agent"}) {
        if (equalsIgnoringCase(name, kept)) return true;
    }
    return false;
}

// curl's own sockets are opened here so that they are close-on-exec from the start: a process
// the web engine spawns meanwhile must not inherit a connection to our server.
curl_socket_t openCloseOnExecSocket(void*, curlsocktype, curl_sockaddr* address) {
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

std::set<int> openSocketDescriptors() {
    std::set<int> sockets;
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder) return sockets;
    while (const dirent* entry = ::readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0') continue;
        char target[64] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        if (::readlink(link.c_str(), target, sizeof target - 1) > 0 &&
            std::string_view(target).starts_with("socket:")) {
            sockets.insert(static_cast<int>(fd));
        }
    }
    ::closedir(folder);
    return sockets;
}

// The multi handle's wake-up pair is made by curl itself, without close-on-exec; it is marked
// right after, while the client is being created.
CURLM* multiHandleClosedOnExec() {
    const auto before = openSocketDescriptors();
    CURLM* multi = curl_multi_init();
    for (int fd : openSocketDescriptors()) {
        if (before.contains(fd)) continue;
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
    return multi;
}

}  // namespace

bool isWebAddress(std::string_view url) {
    CURLU* parsed = curl_url();
    if (!parsed) return false;
    bool web = false;
    const std::string text(url);
    // Parsed whatever schemes this libcurl speaks, so the answer is the same everywhere.
    if (text.find('\0') == std::string::npos &&
        curl_url_set(parsed, CURLUPART_URL, text.c_str(),
                     CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host[0] != '\0') {
            web = equalsIgnoringCase(scheme, "http") || equalsIgnoringCase(scheme, "https");
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(parsed);
    return web;
}

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return std::nullopt;
}

namespace {
// A whole non-negative decimal number, nothing around it.
std::optional<uint64_t> decimal(std::string_view text) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || text.empty() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}
}  // namespace

std::optional<uint64_t> HttpResponse::contentLength() const {
    const auto value = header("Content-Length");
    return value ? decimal(trim(*value)) : std::nullopt;
}

std::optional<ContentRange> parseContentRange(std::string_view value) {
    value = trim(value);
    const size_t space = value.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view rangeText = trim(value.substr(space + 1));
    const size_t dash = rangeText.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto first = decimal(rangeText.substr(0, dash));
    if (!first) return std::nullopt;
    ContentRange range{*first, std::nullopt};
    if (const size_t slash = rangeText.rfind('/'); slash != std::string_view::npos) {
        range.total = decimal(rangeText.substr(slash + 1));
    }
    return range;
}

bool replyStartsAt(long status, const std::optional<std::string>& contentRange, uint64_t offset) {
    if (status == 200) return offset == 0;
    if (status != 206 || !contentRange) return false;
    const auto range = parseContentRange(*contentRange);
    return range && range->first == offset;
}

// Main loop only.
static HttpClient::CompletionObserver& completionObserver() {
    static HttpClient::CompletionObserver observer;
    return observer;
}

// Callbacks live here, touched under the mutex by any thread but run and released on the main
// loop. The worker thread owns the curl handles and never sees a callback, so nothing a caller
// captured is ever destroyed off the main thread by the transport.
class HttpClient::Impl : public std::enable_shared_from_this<HttpClient::Impl> {
  public:
    Impl();
    ~Impl();

    RequestId send(HttpRequest request, SuccessHandler success, FailureHandler failure);
    void cancel(RequestId id);
    size_t inFlightCount() const;
    size_t openTransferCount() const { return openTransfers_.load(); }
    size_t chunksAwaitingDelivery(RequestId id) const;
    void cancelWaiting();

  private:
    using ChunkCounter = std::shared_ptr<std::atomic<size_t>>;
    // Whether a request is on the wire yet, set by the worker and read by the overall limit:
    // a request that waits its turn is not late.
    enum class Turn { Waiting, OutAfterWaiting, Out };
    using TurnFlag = std::shared_ptr<std::atomic<Turn>>;

    struct Callbacks {
        SuccessHandler success;
        FailureHandler failure;
        std::function<void(std::string_view)> onData;
        std::function<void(const HttpResponse&)> onResponse;
        // For the completion observer; without its handlers.
        HttpRequest request;
        ChunkCounter queuedChunks;
        TurnFlag turn;
        // The overall limit, main loop only.
        std::shared_ptr<ns::Timer> deadline;
    };
    using Outcome = std::variant<HttpResponse, HttpError>;

    // One request on the worker thread.
    struct Transfer {
        RequestId id = 0;
        CURL* easy = nullptr;
        curl_slist* headerList = nullptr;
        // What is asked now; a followed redirect changes it.
        std::string method;
        std::string url;
        HeaderList headers;
        std::string body;
        RedirectPolicy redirects = RedirectPolicy::Follow;
        std::string firstOrigin;
        int redirectsFollowed = 0;
        // The server whose lane it is in, and whether it is on the wire or waits its turn.
        std::string server;
        Traffic traffic = Traffic::AppRequests;
        bool onTheWire = false;
        bool waited = false;
        TurnFlag turn;

        bool streams = false;
        bool headPosted = false;
        size_t maxQueued = 8;
        ChunkCounter queuedChunks;
        bool paused = false;

        HttpResponse response;
        Clock::duration idleLimit{};
        Clock::time_point lastActivity = Clock::now();
        curl_off_t lastDownloaded = 0;
        curl_off_t lastUploaded = 0;
        bool idleTimedOut = false;
        char errorText[CURL_ERROR_SIZE] = {};
        Impl* owner = nullptr;

        ~Transfer() {
            if (easy) curl_easy_cleanup(easy);
            if (headerList) curl_slist_free_all(headerList);
        }
    };

    static size_t onHeader(char* data, size_t size, size_t count, void* context);
    static size_t onBody(char* data, size_t size, size_t count, void* context);
    static void reserveAnnounced(Transfer& transfer);
    static int onProgress(void* context, curl_off_t, curl_off_t downloaded, curl_off_t,
                          curl_off_t uploaded);

    std::unique_ptr<Transfer> makeTransfer(RequestId id, const HttpRequest& request,
                                           ChunkCounter queuedChunks);
    static void configure(Transfer& transfer);
    void run();
    // Worker: the transfer goes on the wire now, or waits its turn in its server's lane.
    void admit(Transfer& transfer);
    // Worker: the lane lets `transfer` go; one that the application's end caught waiting is
    // dropped instead.
    void goOut(Transfer& transfer);
    void putOnTheWire(Transfer& transfer);
    // Worker: a transfer that never went out is forgotten, its callbacks released unrun.
    void dropWaiting(RequestId id);
    // Worker: drops every transfer still waiting that was sent before the application's end.
    void dropWaitingBeforeCutoff();
    // Worker: the transfer left its lane (done, cancelled, or off to another server).
    void leaveLane(RequestId id);
    void resumeDrainedTransfers();
    // Whether the transfer went on to a redirect's target (it stays open then).
    bool followRedirect(Transfer& transfer, CURLcode code);
    void finish(Transfer& transfer, CURLcode code);

    // With mutex_ held: the request's callbacks taken out; nullptr when cancelled or answered.
    std::shared_ptr<Callbacks> takeLocked(RequestId id);
    // The request's callbacks, left in place; nullptr when cancelled or answered.
    std::shared_ptr<Callbacks> find(RequestId id) const;

    void armDeadline(RequestId id, double seconds);
    // A request that waited its turn: its overall limit counts from when it went out.
    void restartDeadline(RequestId id);
    void expire(RequestId id);
    static void release(std::shared_ptr<Callbacks> callbacks);

    void postHead(Transfer& transfer);
    void postChunk(Transfer& transfer, std::string chunk);
    void postOutcome(RequestId id, Outcome outcome);
    void deliverHead(RequestId id, const HttpResponse& head);
    void deliverChunk(RequestId id, std::string_view chunk);
    void deliverOutcome(RequestId id, const Outcome& outcome);

    // Shared with every thread.
    mutable std::mutex mutex_;
    std::map<RequestId, std::shared_ptr<Callbacks>> callbacks_;
    std::vector<std::unique_ptr<Transfer>> toAdd_;
    std::vector<RequestId> toCancel_;
    RequestId nextId_ = 1;
    bool stopping_ = false;
    // Requests below this id that have not gone out by now never will (cancelWaiting).
    std::atomic<RequestId> waitingCutoff_{0};
    std::atomic<size_t> openTransfers_{0};

    // Worker thread only.
    CURLM* multi_ = nullptr;
    // On the wire or waiting their turn.
    std::map<RequestId, std::unique_ptr<Transfer>> active_;
    TransferLanes lanes_{kConnectionsPerServer};
    RequestId sweptCutoff_ = 0;
    std::thread worker_;
};

HttpClient::Impl::Impl() {
    // Bind the main loop before the worker can post to it, and make sure it outlives us: a
    // function-local static constructed first is destroyed last.
    ns::RunLoop::main();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = multiHandleClosedOnExec();
    // The lanes keep to this already; curl itself opens no more either.
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS,
                      static_cast<long>(kConnectionsPerServer * kTrafficKinds));
    worker_ = std::thread([this] { run(); });
}

HttpClient::Impl::~Impl() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    worker_.join();
    toAdd_.clear();
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
    if (ns::RunLoop::main().isMainThread()) {
        for (auto& [id, callbacks] : callbacks_) {
            if (callbacks->deadline) callbacks->deadline->invalidate();
        }
    }
}

HttpClient::RequestId HttpClient::Impl::send(HttpRequest request, SuccessHandler success,
                                             FailureHandler failure) {
    RequestId id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
    }
    auto queuedChunks = std::make_shared<std::atomic<size_t>>(0);
    const bool web = isWebAddress(request.url);
    auto transfer = web ? makeTransfer(id, request, queuedChunks) : nullptr;
    bool created = transfer != nullptr;
    auto turn = std::make_shared<std::atomic<Turn>>(Turn::Waiting);
    if (transfer) transfer->turn = turn;
    const double overallLimit = request.totalTimeoutSeconds;
    {
        std::lock_guard lock(mutex_);
        auto callbacks = std::make_shared<Callbacks>();
        callbacks->success = std::move(success);
        callbacks->failure = std::move(failure);
        callbacks->onData = std::move(request.onData);
        callbacks->onResponse = std::move(request.onResponse);
        request.onData = nullptr;
        request.onResponse = nullptr;
        callbacks->request = std::move(request);
        callbacks->queuedChunks = std::move(queuedChunks);
        callbacks->turn = std::move(turn);
        callbacks_[id] = std::move(callbacks);
    }
    // Armed before the transfer starts, so that from another thread the arming is posted ahead
    // of any outcome.
    if (overallLimit > 0) armDeadline(id, overallLimit);
    if (created) {
        {
            std::lock_guard lock(mutex_);
            toAdd_.push_back(std::move(transfer));
        }
        curl_multi_wakeup(multi_);
    } else if (!web) {
        postOutcome(id, HttpError{"unsupported URL", 0, FailureKind::BadURL});
    } else {
        postOutcome(id, HttpError{"The network connection was lost.", 0,
                                  FailureKind::ConnectionLost});
    }
    return id;
}

void HttpClient::Impl::armDeadline(RequestId id, double seconds) {
    auto arm = [weak = weak_from_this(), id, seconds] {
        auto self = weak.lock();
        auto callbacks = self ? self->find(id) : nullptr;
        if (!callbacks) return;
        callbacks->deadline = ns::RunLoop::main().performAfterDelay(seconds, [weak, id] {
            if (auto owner = weak.lock()) owner->expire(id);
        });
    };
    if (ns::RunLoop::main().isMainThread()) {
        arm();
    } else {
        ns::RunLoop::main().post(std::move(arm));
    }
}

void HttpClient::Impl::restartDeadline(RequestId id) {
    auto callbacks = find(id);
    if (!callbacks) return;
    callbacks->turn->store(Turn::Out);
    if (!callbacks->deadline) return;
    callbacks->deadline->invalidate();
    callbacks->deadline = nullptr;
    armDeadline(id, callbacks->request.totalTimeoutSeconds);
}

// Main loop: the overall limit passed before the answer came.
void HttpClient::Impl::expire(RequestId id) {
    if (auto waiting = find(id); waiting && waiting->turn->load() != Turn::Out) {
        // Still waiting its turn (or just gone out, and restarted then): not late.
        waiting->deadline = nullptr;
        armDeadline(id, waiting->request.totalTimeoutSeconds);
        return;
    }
    std::shared_ptr<Callbacks> callbacks;
    {
        std::lock_guard lock(mutex_);
        callbacks = takeLocked(id);
        if (!callbacks) return;
        toCancel_.push_back(id);
    }
    curl_multi_wakeup(multi_);
    callbacks->deadline = nullptr;  // this very timer; it has fired and is gone from the loop
    const HttpError error{"The request timed out.", 0, FailureKind::TimedOut, true};
    if (callbacks->failure) callbacks->failure(error);
    if (auto observer = completionObserver()) observer(callbacks->request, nullptr, &error);
}

std::shared_ptr<HttpClient::Impl::Callbacks> HttpClient::Impl::takeLocked(RequestId id) {
    auto it = callbacks_.find(id);
    if (it == callbacks_.end()) return nullptr;
    auto callbacks = std::move(it->second);
    callbacks_.erase(it);
    return callbacks;
}

std::shared_ptr<HttpClient::Impl::Callbacks> HttpClient::Impl::find(RequestId id) const {
    std::lock_guard lock(mutex_);
    auto it = callbacks_.find(id);
    return it == callbacks_.end() ? nullptr : it->second;
}

// Main loop only: what a caller's callbacks captured is destroyed here.
void HttpClient::Impl::release(std::shared_ptr<Callbacks> callbacks) {
    if (callbacks && callbacks->deadline) callbacks->deadline->invalidate();
}

void HttpClient::Impl::cancel(RequestId id) {
    std::shared_ptr<Callbacks> released;
    {
        std::lock_guard lock(mutex_);
        released = takeLocked(id);
        if (!released) return;
        auto queued = std::find_if(toAdd_.begin(), toAdd_.end(),
                                   [id](const auto& transfer) { return transfer->id == id; });
        if (queued != toAdd_.end()) {
            toAdd_.erase(queued);
        } else {
            toCancel_.push_back(id);
        }
    }
    curl_multi_wakeup(multi_);
    // Outside the lock: a callback's captures may call back into us.
    if (ns::RunLoop::main().isMainThread()) {
        release(std::move(released));
    } else {
        ns::RunLoop::main().post(
            [released = std::move(released)]() mutable { release(std::move(released)); });
    }
}

void HttpClient::Impl::cancelWaiting() {
    std::vector<std::shared_ptr<Callbacks>> released;
    {
        std::lock_guard lock(mutex_);
        waitingCutoff_ = nextId_;
        // Not yet handed to the worker: waiting by definition.
        for (const auto& transfer : toAdd_) {
            if (auto callbacks = takeLocked(transfer->id)) released.push_back(std::move(callbacks));
        }
        toAdd_.clear();
    }
    curl_multi_wakeup(multi_);
    for (auto& callbacks : released)
        release(std::move(callbacks));
}

size_t HttpClient::Impl::inFlightCount() const {
    std::lock_guard lock(mutex_);
    return callbacks_.size();
}

size_t HttpClient::Impl::chunksAwaitingDelivery(RequestId id) const {
    auto callbacks = find(id);
    return callbacks ? callbacks->queuedChunks->load() : 0;
}

std::unique_ptr<HttpClient::Impl::Transfer> HttpClient::Impl::makeTransfer(
    RequestId id, const HttpRequest& request, ChunkCounter queuedChunks) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->owner = this;
    transfer->method = request.method;
    transfer->url = request.url;
    transfer->headers = request.headers;
    transfer->body = request.body;
    transfer->redirects = request.redirects;
    transfer->traffic = request.traffic;
    transfer->firstOrigin = originOf(request.url).value_or("");
    transfer->streams = static_cast<bool>(request.onData);
    transfer->maxQueued = std::max<size_t>(1, request.maxChunksInFlight);
    transfer->queuedChunks = std::move(queuedChunks);
    transfer->idleLimit = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(request.timeoutSeconds));
    transfer->easy = curl_easy_init();
    if (!transfer->easy) return nullptr;
    CURL* easy = transfer->easy;

    auto timeoutMs = static_cast<long>(std::max(1.0, request.timeoutSeconds * 1000));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    // Redirects are followed here, not by curl, so that each one passes the request's policy.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Should an address slip past isWebAddress, curl itself still speaks nothing else.
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS,
                     static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &openCloseOnExecSocket);
    configure(*transfer);
    return transfer;
}

// Sets what is asked: address, method, body and headers.
void HttpClient::Impl::configure(Transfer& transfer) {
    CURL* easy = transfer.easy;
    curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
    if (transfer.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (transfer.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        if (transfer.method != "POST") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, transfer.method.c_str());
        }
        if (transfer.method == "POST" || !transfer.body.empty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(transfer.body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, transfer.body.data());
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, transfer.method.c_str());
        }
    }

    if (transfer.headerList) curl_slist_free_all(transfer.headerList);
    transfer.headerList = nullptr;
    for (const auto& [name, value] : transfer.headers) {
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer.headerList = curl_slist_append(transfer.headerList, line.c_str());
    }
    // The platform sends a body at once; waiting for "100 Continue" only adds a round trip.
    transfer.headerList = curl_slist_append(transfer.headerList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList);
}

size_t HttpClient::Impl::onHeader(char* data, size_t size, size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    size_t length = size * count;
    transfer.lastActivity = Clock::now();
    std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        // A new status line: an interim reply came before; its headers are stale.
        transfer.response.headers.clear();
        return length;
    }
    size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        transfer.response.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                               std::string(trim(line.substr(colon + 1))));
    }
    return length;
}

// Room for the body the server announces, so that a long one is not copied again and again
// as it grows. Only so much is taken on the server's word; a body beyond it grows as it comes.
void HttpClient::Impl::reserveAnnounced(Transfer& transfer) {
    constexpr curl_off_t kMaxReserved = 64 << 20;
    curl_off_t announced = -1;
    if (curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > 0) {
        transfer.response.body.reserve(static_cast<size_t>(std::min(announced, kMaxReserved)));
    }
}

size_t HttpClient::Impl::onBody(char* data, size_t size, size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    size_t length = size * count;
    transfer.lastActivity = Clock::now();
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    if (transfer.streams && status >= 200 && status < 300) {
        if (transfer.queuedChunks->load() >= transfer.maxQueued) {
            // curl keeps these bytes and hands them over again once resumed.
            transfer.paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        transfer.owner->postHead(transfer);
        transfer.owner->postChunk(transfer, std::string(data, length));
    } else if (status >= 200 && status < 300) {
        if (transfer.response.body.empty()) reserveAnnounced(transfer);
        transfer.response.body.append(data, length);
    }
    // Any other reply ends as a failure that carries no body, so its body is not kept: a server
    // could make one as long as it liked.
    return length;
}

int HttpClient::Impl::onProgress(void* context, curl_off_t, curl_off_t downloaded, curl_off_t,
                                 curl_off_t uploaded) {
    auto& transfer = *static_cast<Transfer*>(context);
    auto now = Clock::now();
    // Waiting for our own main loop to take chunks is not the server being idle.
    if (transfer.paused || downloaded != transfer.lastDownloaded ||
        uploaded != transfer.lastUploaded) {
        transfer.lastDownloaded = downloaded;
        transfer.lastUploaded = uploaded;
        transfer.lastActivity = now;
        return 0;
    }
    if (now - transfer.lastActivity > transfer.idleLimit) {
        transfer.idleTimedOut = true;
        return 1;  // aborts the transfer
    }
    return 0;
}

void HttpClient::Impl::run() {
    // While transfers are open the worker wakes at least this often, which bounds how late an
    // idle time-out is noticed.
    constexpr int kBusyPollMs = 20;
    constexpr int kIdlePollMs = 1000;
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> adds;
        std::vector<RequestId> cancels;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            adds.swap(toAdd_);
            cancels.swap(toCancel_);
        }
        // First, so that the waiting ones go before any lane frees and lets them out one by one.
        dropWaitingBeforeCutoff();
        for (auto& transfer : adds) {
            Transfer& added = *transfer;
            active_[transfer->id] = std::move(transfer);
            added.server = originOf(added.url).value_or(added.url);
            admit(added);
        }
        for (RequestId id : cancels) {
            if (auto it = active_.find(id); it != active_.end()) {
                if (it->second->onTheWire) curl_multi_remove_handle(multi_, it->second->easy);
                active_.erase(it);
                leaveLane(id);
            }
        }
        openTransfers_ = active_.size();
        resumeDrainedTransfers();

        int running = 0;
        curl_multi_perform(multi_, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURLcode code = message->data.result;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            curl_multi_remove_handle(multi_, message->easy_handle);
            transfer->onTheWire = false;
            const RequestId id = transfer->id;
            if (followRedirect(*transfer, code)) {
                const std::string server = originOf(transfer->url).value_or(transfer->url);
                if (server == transfer->server) {
                    putOnTheWire(*transfer);
                } else {
                    // To another server: it takes its turn there.
                    leaveLane(id);
                    transfer->server = server;
                    admit(*transfer);
                }
                continue;
            }
            finish(*transfer, code);
            active_.erase(id);
            leaveLane(id);
        }
        openTransfers_ = active_.size();
        curl_multi_poll(multi_, nullptr, 0, active_.empty() ? kIdlePollMs : kBusyPollMs, nullptr);
    }
    for (auto& [id, transfer] : active_) {
        if (transfer->onTheWire) curl_multi_remove_handle(multi_, transfer->easy);
    }
    active_.clear();
    openTransfers_ = 0;
}

void HttpClient::Impl::admit(Transfer& transfer) {
    if (transfer.id < waitingCutoff_.load()) {
        dropWaiting(transfer.id);
        return;
    }
    if (lanes_.admit(transfer.id, laneName(transfer.traffic, transfer.server))) {
        goOut(transfer);
    } else {
        transfer.waited = true;
        transfer.turn->store(Turn::Waiting);
    }
}

void HttpClient::Impl::goOut(Transfer& transfer) {
    // Read just before the transfer is added to curl: whatever the worker lets go once
    // cancelWaiting has set the cutoff stays off the wire.
    if (transfer.id < waitingCutoff_.load()) {
        dropWaiting(transfer.id);
        return;
    }
    putOnTheWire(transfer);
}

void HttpClient::Impl::dropWaiting(RequestId id) {
    std::shared_ptr<Callbacks> callbacks;
    {
        std::lock_guard lock(mutex_);
        callbacks = takeLocked(id);
    }
    if (callbacks) {
        ns::RunLoop::main().post(
            [callbacks = std::move(callbacks)]() mutable { release(std::move(callbacks)); });
    }
    active_.erase(id);
    leaveLane(id);
}

void HttpClient::Impl::dropWaitingBeforeCutoff() {
    const RequestId cutoff = waitingCutoff_.load();
    if (cutoff == sweptCutoff_) return;
    sweptCutoff_ = cutoff;
    std::vector<RequestId> waiting;
    for (const auto& [id, transfer] : active_) {
        if (id < cutoff && !transfer->onTheWire) waiting.push_back(id);
    }
    for (RequestId id : waiting)
        dropWaiting(id);
}

void HttpClient::Impl::putOnTheWire(Transfer& transfer) {
    // Its idle limit and curl's connect limit count from now, not from when it was sent.
    transfer.lastActivity = Clock::now();
    transfer.onTheWire = true;
    curl_multi_add_handle(multi_, transfer.easy);
    if (!transfer.waited) {
        transfer.turn->store(Turn::Out);
        return;
    }
    transfer.waited = false;
    transfer.turn->store(Turn::OutAfterWaiting);
    ns::RunLoop::main().post([weak = weak_from_this(), id = transfer.id] {
        if (auto self = weak.lock()) self->restartDeadline(id);
    });
}

void HttpClient::Impl::leaveLane(RequestId id) {
    for (RequestId next : lanes_.leave(id)) {
        if (auto it = active_.find(next); it != active_.end()) goOut(*it->second);
    }
}

void HttpClient::Impl::resumeDrainedTransfers() {
    for (auto& [id, transfer] : active_) {
        if (!transfer->paused || transfer->queuedChunks->load() >= transfer->maxQueued) continue;
        transfer->paused = false;
        transfer->lastActivity = Clock::now();
        curl_easy_pause(transfer->easy, CURLPAUSE_CONT);
    }
}

bool HttpClient::Impl::followRedirect(Transfer& transfer, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK || !isRedirect(status)) return false;
    if (transfer.redirects == RedirectPolicy::Refuse) return false;
    char* location = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_URL, &location);
    if (!location) return false;
    std::string target(location);
    // A redirect to anything but http or https ends here, as a failed status.
    if (!isWebAddress(target)) return false;
    auto targetOrigin = originOf(target);
    if (!targetOrigin) return false;
    const bool sameOrigin = *targetOrigin == transfer.firstOrigin;
    if (transfer.redirects == RedirectPolicy::SameOrigin && !sameOrigin) return false;
    // Too many: finish() reports it.
    if (transfer.redirectsFollowed >= 16) return false;

    ++transfer.redirectsFollowed;
    transfer.url = std::move(target);
    // As browsers do: 303 always, and 301/302 after a POST, ask again with a plain GET.
    if ((status == 303 && transfer.method != "HEAD") ||
        ((status == 301 || status == 302) && transfer.method == "POST")) {
        transfer.method = "GET";
        transfer.body.clear();
        std::erase_if(transfer.headers, [](const auto& header) {
            return equalsIgnoringCase(header.first, "Content-Type");
        });
    }
    if (!sameOrigin) {
        std::erase_if(transfer.headers,
                      [](const auto& header) { return !describesTheRequest(header.first); });
    }
    transfer.response = HttpResponse{};
    transfer.lastActivity = Clock::now();
    transfer.lastDownloaded = 0;
    transfer.lastUploaded = 0;
    configure(transfer);
    return true;
}

void HttpClient::Impl::finish(Transfer& transfer, CURLcode code) {
    if (code != CURLE_OK) {
        postOutcome(transfer.id,
                    transportFailure(code, transfer.idleTimedOut, transfer.errorText));
        return;
    }
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    if (isRedirect(status) && transfer.redirectsFollowed >= 16 &&
        transfer.redirects != RedirectPolicy::Refuse) {
        postOutcome(transfer.id,
                    HttpError{"too many HTTP redirects", status, FailureKind::TooManyRedirects});
        return;
    }
    if (status < 200 || status >= 300) {
        postOutcome(transfer.id, statusFailure(status));
        return;
    }
    transfer.response.status = status;
    if (transfer.streams) postHead(transfer);
    postOutcome(transfer.id, std::move(transfer.response));
}

void HttpClient::Impl::postHead(Transfer& transfer) {
    if (transfer.headPosted) return;
    transfer.headPosted = true;
    HttpResponse head;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &head.status);
    head.headers = transfer.response.headers;
    ns::RunLoop::main().post([weak = weak_from_this(), id = transfer.id, head = std::move(head)] {
        if (auto self = weak.lock()) self->deliverHead(id, head);
    });
}

void HttpClient::Impl::postChunk(Transfer& transfer, std::string chunk) {
    ++*transfer.queuedChunks;
    ns::RunLoop::main().post([weak = weak_from_this(), id = transfer.id,
                              counter = transfer.queuedChunks, chunk = std::move(chunk)] {
        --*counter;
        auto self = weak.lock();
        if (!self) return;
        // The worker may resume a transfer that waited for room.
        curl_multi_wakeup(self->multi_);
        self->deliverChunk(id, chunk);
    });
}

void HttpClient::Impl::postOutcome(RequestId id, Outcome outcome) {
    ns::RunLoop::main().post([weak = weak_from_this(), id, outcome = std::move(outcome)] {
        if (auto self = weak.lock()) self->deliverOutcome(id, outcome);
    });
}

void HttpClient::Impl::deliverHead(RequestId id, const HttpResponse& head) {
    auto callbacks = find(id);
    if (!callbacks) return;
    if (callbacks->onResponse) callbacks->onResponse(head);
}

void HttpClient::Impl::deliverChunk(RequestId id, std::string_view chunk) {
    auto callbacks = find(id);
    if (!callbacks) return;
    if (callbacks->onData) callbacks->onData(chunk);
}

void HttpClient::Impl::deliverOutcome(RequestId id, const Outcome& outcome) {
    std::shared_ptr<Callbacks> callbacks;
    {
        std::lock_guard lock(mutex_);
        callbacks = takeLocked(id);
    }
    if (!callbacks) return;
    if (callbacks->deadline) callbacks->deadline->invalidate();
    const auto* response = std::get_if<HttpResponse>(&outcome);
    const auto* error = std::get_if<HttpError>(&outcome);
    if (response) {
        if (callbacks->success) callbacks->success(*response);
    } else if (callbacks->failure) {
        callbacks->failure(*error);
    }
    // A copy, so that an observer may replace itself.
    if (auto observer = completionObserver()) observer(callbacks->request, response, error);
}

HttpClient& HttpClient::shared() {
    if (auto* standIn = ns::StandIn<HttpClient>::current()) return *standIn;
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : impl_(std::make_shared<Impl>()) {}

HttpClient::~HttpClient() = default;

HttpClient::RequestId HttpClient::send(HttpRequest request, SuccessHandler success,
                                       FailureHandler failure) {
    return impl_->send(std::move(request), std::move(success), std::move(failure));
}

void HttpClient::cancel(RequestId id) {
    impl_->cancel(id);
}

void HttpClient::cancelWaiting() {
    impl_->cancelWaiting();
}

size_t HttpClient::inFlightCount() const {
    return impl_->inFlightCount();
}

size_t HttpClient::openTransferCount() const {
    return impl_->openTransferCount();
}

size_t HttpClient::chunksAwaitingDelivery(RequestId id) const {
    return impl_->chunksAwaitingDelivery(id);
}

HttpClient::CompletionObserver HttpClient::setCompletionObserver(CompletionObserver observer) {
    std::swap(completionObserver(), observer);
    return observer;
}

}  // namespace net
