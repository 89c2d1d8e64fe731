#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "POST";
    std::string url;
    HeaderList headers;
    std::string body;
    // An idle time-out, as the platform counts it: the request fails when neither bytes nor
    // progress arrive for this long (a long download that keeps moving is not cut off).
    double timeoutSeconds = 60;
    // Streaming: when set, the body of a 2xx reply is handed over chunk by chunk on the main
    // loop, in order, before the success callback, which then carries an empty body.
    std::function<void(std::string_view chunk)> onData;
};

struct HttpResponse {
    long status = 0;
    HeaderList headers;
    std::string body;

    // The first header of that name, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

struct HttpError {
    std::string description;
    long status = 0;  // the reply's status when the status itself failed; 0 when no reply came
};

// An HTTP client on one worker thread that keeps any number of requests in flight.
//
// Every request is answered exactly once, by its success callback (status 2xx, the body's raw
// bytes) or its failure callback (any other status, or a transport failure described as the
// platform's localized texts describe it). Callbacks and data chunks always run on
// `ns::RunLoop::main()`, never on the worker thread, and are destroyed there once answered.
// `send` and `cancel` may be called from any thread.
class HttpClient {
  public:
    using RequestId = uint64_t;
    using SuccessHandler = std::function<void(const HttpResponse&)>;
    using FailureHandler = std::function<void(const HttpError&)>;
    // Exactly one of `response` and `error` is set.
    using CompletionObserver = std::function<void(
        const HttpRequest& request, const HttpResponse* response, const HttpError* error)>;

    // The instance the application uses; it lives until the program ends and joins its
    // worker then.
    static HttpClient& shared();

    HttpClient();
    // Stops the worker; requests still in flight are dropped without any callback.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    RequestId send(HttpRequest request, SuccessHandler success, FailureHandler failure);

    // Neither callback (nor any further chunk) of that request runs afterwards, even when its
    // reply has already arrived. Unknown or finished requests are ignored.
    void cancel(RequestId id);

    // Requests sent whose callbacks have neither run nor been cancelled.
    size_t inFlightCount() const;

    // For tools that follow the traffic of every client: called on the main loop right after a
    // request's own callback ran (never for a cancelled request). Set it on the main loop;
    // nullptr removes it.
    static void setCompletionObserver(CompletionObserver observer);

  private:
    class Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace net
