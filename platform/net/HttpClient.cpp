#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <variant>

#include "platform/core/RunLoop.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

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
std::string transportFailure(CURLcode code, bool idleTimedOut, const char* curlText) {
    if (idleTimedOut) return "The request timed out.";
    switch (code) {
        case CURLE_COULDNT_CONNECT:
            return "Could not connect to the server.";
        case CURLE_OPERATION_TIMEDOUT:
            return "The request timed out.";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "A server with the specified hostname could not be found.";
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return "unsupported URL";
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return "The network connection was lost.";
        default:
            return curlText[0] != '\0' ? curlText : curl_easy_strerror(code);
    }
}

}  // namespace

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return std::nullopt;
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

  private:
    struct Callbacks {
        SuccessHandler success;
        FailureHandler failure;
        std::function<void(std::string_view)> onData;
        // For the completion observer; without its data handler.
        HttpRequest request;
    };
    using Outcome = std::variant<HttpResponse, HttpError>;

    // One request on the worker thread.
    struct Transfer {
        RequestId id = 0;
        CURL* easy = nullptr;
        curl_slist* headerList = nullptr;
        bool streams = false;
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
    static int onProgress(void* context, curl_off_t, curl_off_t downloaded, curl_off_t,
                          curl_off_t uploaded);

    std::unique_ptr<Transfer> makeTransfer(RequestId id, const HttpRequest& request);
    void run();
    void finish(Transfer& transfer, CURLcode code);

    void postChunk(RequestId id, std::string chunk);
    void postOutcome(RequestId id, Outcome outcome);
    void deliverChunk(RequestId id, std::string_view chunk);
    void deliverOutcome(RequestId id, const Outcome& outcome);

    // Shared with every thread.
    mutable std::mutex mutex_;
    std::map<RequestId, std::shared_ptr<Callbacks>> callbacks_;
    std::vector<std::unique_ptr<Transfer>> toAdd_;
    std::vector<RequestId> toCancel_;
    RequestId nextId_ = 1;
    bool stopping_ = false;

    // Worker thread only.
    CURLM* multi_ = nullptr;
    std::map<RequestId, std::unique_ptr<Transfer>> active_;
    std::thread worker_;
};

HttpClient::Impl::Impl() {
    // Bind the main loop before the worker can post to it, and make sure it outlives us: a
    // function-local static constructed first is destroyed last.
    ns::RunLoop::main();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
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
}

HttpClient::RequestId HttpClient::Impl::send(HttpRequest request, SuccessHandler success,
                                             FailureHandler failure) {
    RequestId id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
    }
    auto transfer = makeTransfer(id, request);
    bool created = transfer != nullptr;
    {
        std::lock_guard lock(mutex_);
        auto onData = std::move(request.onData);
        request.onData = nullptr;
        callbacks_[id] = std::make_shared<Callbacks>(Callbacks{
            std::move(success), std::move(failure), std::move(onData), std::move(request)});
        if (created) toAdd_.push_back(std::move(transfer));
    }
    if (created) {
        curl_multi_wakeup(multi_);
    } else {
        postOutcome(id, HttpError{"The network connection was lost.", 0});
    }
    return id;
}

void HttpClient::Impl::cancel(RequestId id) {
    std::shared_ptr<Callbacks> released;
    {
        std::lock_guard lock(mutex_);
        auto it = callbacks_.find(id);
        if (it == callbacks_.end()) return;
        released = std::move(it->second);
        callbacks_.erase(it);
        auto queued = std::find_if(toAdd_.begin(), toAdd_.end(),
                                   [id](const auto& transfer) { return transfer->id == id; });
        if (queued != toAdd_.end()) {
            toAdd_.erase(queued);
        } else {
            toCancel_.push_back(id);
        }
    }
    curl_multi_wakeup(multi_);
    // `released` goes here, outside the lock: a callback's captures may call back into us.
}

size_t HttpClient::Impl::inFlightCount() const {
    std::lock_guard lock(mutex_);
    return callbacks_.size();
}

std::unique_ptr<HttpClient::Impl::Transfer> HttpClient::Impl::makeTransfer(
    RequestId id, const HttpRequest& request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->owner = this;
    transfer->streams = static_cast<bool>(request.onData);
    transfer->idleLimit = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(request.timeoutSeconds));
    transfer->easy = curl_easy_init();
    if (!transfer->easy) return nullptr;
    CURL* easy = transfer->easy;

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        if (request.method != "POST") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        if (request.method == "POST" || !request.body.empty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.data());
        }
    }

    for (const auto& [name, value] : request.headers) {
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer->headerList = curl_slist_append(transfer->headerList, line.c_str());
    }
    // The platform sends a body at once; waiting for "100 Continue" only adds a round trip.
    transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);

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
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    return transfer;
}

size_t HttpClient::Impl::onHeader(char* data, size_t size, size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    size_t length = size * count;
    transfer.lastActivity = Clock::now();
    std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        // A new status line: a redirect or an interim reply came before; its headers are stale.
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

size_t HttpClient::Impl::onBody(char* data, size_t size, size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    size_t length = size * count;
    transfer.lastActivity = Clock::now();
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    if (transfer.streams && status >= 200 && status < 300) {
        transfer.owner->postChunk(transfer.id, std::string(data, length));
    } else {
        transfer.response.body.append(data, length);
    }
    return length;
}

int HttpClient::Impl::onProgress(void* context, curl_off_t, curl_off_t downloaded, curl_off_t,
                                 curl_off_t uploaded) {
    auto& transfer = *static_cast<Transfer*>(context);
    auto now = Clock::now();
    if (downloaded != transfer.lastDownloaded || uploaded != transfer.lastUploaded) {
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
        for (auto& transfer : adds) {
            transfer->lastActivity = Clock::now();
            curl_multi_add_handle(multi_, transfer->easy);
            active_[transfer->id] = std::move(transfer);
        }
        for (RequestId id : cancels) {
            if (auto it = active_.find(id); it != active_.end()) {
                curl_multi_remove_handle(multi_, it->second->easy);
                active_.erase(it);
            }
        }

        int running = 0;
        curl_multi_perform(multi_, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURLcode code = message->data.result;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            curl_multi_remove_handle(multi_, message->easy_handle);
            finish(*transfer, code);
            active_.erase(transfer->id);
        }
        curl_multi_poll(multi_, nullptr, 0, active_.empty() ? kIdlePollMs : kBusyPollMs, nullptr);
    }
    for (auto& [id, transfer] : active_)
        curl_multi_remove_handle(multi_, transfer->easy);
    active_.clear();
}

void HttpClient::Impl::finish(Transfer& transfer, CURLcode code) {
    if (code != CURLE_OK) {
        postOutcome(
            transfer.id,
            HttpError{transportFailure(code, transfer.idleTimedOut, transfer.errorText), 0});
        return;
    }
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300) {
        postOutcome(transfer.id, HttpError{"Request failed: " + statusReason(status) + " (" +
                                               std::to_string(status) + ")",
                                           status});
        return;
    }
    transfer.response.status = status;
    postOutcome(transfer.id, std::move(transfer.response));
}

void HttpClient::Impl::postChunk(RequestId id, std::string chunk) {
    ns::RunLoop::main().post([weak = weak_from_this(), id, chunk = std::move(chunk)] {
        if (auto self = weak.lock()) self->deliverChunk(id, chunk);
    });
}

void HttpClient::Impl::postOutcome(RequestId id, Outcome outcome) {
    ns::RunLoop::main().post([weak = weak_from_this(), id, outcome = std::move(outcome)] {
        if (auto self = weak.lock()) self->deliverOutcome(id, outcome);
    });
}

void HttpClient::Impl::deliverChunk(RequestId id, std::string_view chunk) {
    std::shared_ptr<Callbacks> callbacks;
    {
        std::lock_guard lock(mutex_);
        auto it = callbacks_.find(id);
        if (it == callbacks_.end()) return;
        callbacks = it->second;
    }
    if (callbacks->onData) callbacks->onData(chunk);
}

void HttpClient::Impl::deliverOutcome(RequestId id, const Outcome& outcome) {
    std::shared_ptr<Callbacks> callbacks;
    {
        std::lock_guard lock(mutex_);
        auto it = callbacks_.find(id);
        if (it == callbacks_.end()) return;
        callbacks = std::move(it->second);
        callbacks_.erase(it);
    }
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

size_t HttpClient::inFlightCount() const {
    return impl_->inFlightCount();
}

void HttpClient::setCompletionObserver(CompletionObserver observer) {
    completionObserver() = std::move(observer);
}

}  // namespace net
