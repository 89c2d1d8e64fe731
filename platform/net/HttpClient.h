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

// What went wrong, for callers that react differently to each; the text says it to people.
enum class FailureKind {
    NoNetwork,       // the device has no network; nothing was sent
    TimedOut,        // idle too long, or past the request's overall limit
    ConnectionLost,  // the connection broke, or closed before a whole reply
    CannotConnect,   // the server refused or could not be reached
    CannotFindHost,  // the host name did not resolve
    HttpStatus,      // a reply came with a status other than 2xx (a refused redirect too)
    BadURL,          // the address cannot be requested
    TooManyRedirects,
    Other,
};

// How a reply that points elsewhere (301, 302, 303, 307, 308 with a Location) is handled.
enum class RedirectPolicy {
    // Followed, up to 16 times. Once the request has left its first scheme, host and port it
    // carries only the headers that describe what is asked for (Range, If-Range, Accept,
    // Accept-Language, User-Agent): whatever else the caller set, credentials included, stays
    // with the first origin.
    Follow,
    // Followed only to the same scheme, host and port; any other redirect is a failure of kind
    // HttpStatus and nothing is sent there.
    SameOrigin,
    // Never followed: every redirect is a failure of kind HttpStatus.
    Refuse,
};

// Whose traffic a request is. Each kind has lanes of its own to every server, as a phone gives
// the app's requests, its picture cache and its video player sessions of their own: a request
// waits its turn only behind requests of its own kind, so a screenful of slow pictures never
// holds up a sign-in or a list.
enum class Traffic {
    AppRequests,
    Pictures,
    Media,
};

struct HttpResponse;

struct HttpRequest {
    std::string method = "POST";
    std::string url;
    HeaderList headers;
    std::string body;
    // An idle time-out, as the platform counts it: the request fails when neither bytes nor
    // progress arrive for this long (a long download that keeps moving is not cut off).
    double timeoutSeconds = 60;
    // An overall limit from `send` (or, for a request that waited its turn, from when it went
    // out) to the answer, counted on the main loop's clock (so a test can move it); 0 means none. Past it the request fails as timed out, however steadily
    // bytes still trickle in, and its transfer is stopped.
    double totalTimeoutSeconds = 0;
    RedirectPolicy redirects = RedirectPolicy::Follow;
    Traffic traffic = Traffic::AppRequests;
    // Streaming: when set, the body of a 2xx reply is handed over chunk by chunk on the main
    // loop, in order, before the success callback, which then carries an empty body.
    std::function<void(std::string_view chunk)> onData;
    // Streaming only: the final reply's status and headers (no body), on the main loop, before
    // its first chunk. A byte-range GET learns "Content-Range" and the total length here.
    std::function<void(const HttpResponse& head)> onResponse;
    // Streaming only: at most this many chunks wait on the main loop; the transfer pauses until
    // they are taken, so a large download cannot flood the loop or memory.
    size_t maxChunksInFlight = 8;
};

struct HttpResponse {
    long status = 0;
    HeaderList headers;
    std::string body;

    // The first header of that name, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
    // "Content-Length" as a count of bytes; nullopt when it is missing or not one.
    std::optional<uint64_t> contentLength() const;
};

// What "Content-Range: bytes <first>-<last>/<total>" says of a ranged reply's body: where it
// starts in the whole, and the whole's length unless the server leaves it open ("*").
struct ContentRange {
    uint64_t first = 0;
    std::optional<uint64_t> total;

    bool operator==(const ContentRange&) const = default;
};

// Whether `url` parses as an absolute http or https address with a host, its scheme compared
// without regard to case. Addresses a server hands out are loaded only when this holds: any
// other scheme (a file, a bare path, gopher, ftp, dict, ...) would reach what the server has no
// business reaching.
bool isWebAddress(std::string_view url);

// nullopt unless `value` is a unit, a space and the first byte's offset followed by '-'.
std::optional<ContentRange> parseContentRange(std::string_view value);

// Whether a reply to a GET from `offset` brings the bytes from there: a 206 whose
// "Content-Range" starts at `offset`, or a 200 (the whole body) to a GET from offset 0.
bool replyStartsAt(long status, const std::optional<std::string>& contentRange, uint64_t offset);

struct HttpError {
    std::string description;
    long status = 0;  // the reply's status when the status itself failed; 0 when no reply came
    FailureKind kind = FailureKind::Other;
    // TimedOut because the request's overall limit passed (not because it fell silent).
    bool pastOverallLimit = false;
};

// An HTTP client on one worker thread that keeps any number of requests in flight.
//
// At most six requests of one kind of traffic (see Traffic) are on the wire to one server
// (scheme, host and port) at a time, each on a connection of its own; the others wait their turn
// in the order they were sent, behind their own kind only, and their time limits start only when
// they go out. So a screen that asks for thousands of pictures holds six of the server's
// connections, what it asks for last is not cut off for waiting, and the app's own requests go
// out beside them at once.
//
// Only http and https are spoken (see isWebAddress): a request for any other address fails at
// once as BadURL, and a redirect to one is not followed (HttpStatus), so nothing is ever sent
// to another protocol's port or read from a local file. Every socket it opens is close-on-exec,
// so no child process (the web engine's) holds a connection of ours.
//
// Every request is answered exactly once, by its success callback (status 2xx, the body's raw
// bytes) or its failure callback (any other status, or a transport failure described as the
// platform's localized texts describe it), unless it is cancelled. Callbacks and data chunks
// always run on `ns::RunLoop::main()`, never on the worker thread, and are destroyed there.
// `send` and `cancel` may be called from any thread.
class HttpClient {
  public:
    using RequestId = uint64_t;  // never 0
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
    // reply has already arrived. The worker stops its transfer, and the callbacks are released
    // on the main loop (at once when called there). Unknown or finished requests are ignored.
    void cancel(RequestId id);

    // The application ends: the requests still waiting for a lane (or not yet given one) never
    // go out; they are cancelled. Requests on the wire run on, and requests sent afterwards go
    // as usual. Main loop.
    void cancelWaiting();

    // Requests sent whose callbacks have neither run nor been cancelled.
    size_t inFlightCount() const;
    // Transfers the worker still has open, cancelled ones until it has stopped them.
    size_t openTransferCount() const;
    // Chunks of that request posted to the main loop and not yet handed over.
    size_t chunksAwaitingDelivery(RequestId id) const;

    // For tools that follow the traffic of every client: called on the main loop right after a
    // request's own callback ran (never for a cancelled request). Set it on the main loop;
    // nullptr removes it. Answers the observer it replaces.
    static CompletionObserver setCompletionObserver(CompletionObserver observer);

  private:
    class Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace net
