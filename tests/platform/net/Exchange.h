#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"

namespace nettest {

// What the callbacks of one request saw.
struct Exchange {
    int successes = 0;
    int failures = 0;
    bool onMainThread = true;
    net::HttpResponse response;
    net::HttpError error;

    int calls() const { return successes + failures; }
};

// Sends through `client` and records every callback into the returned exchange.
inline std::shared_ptr<Exchange> start(net::HttpRequest request,
                                       net::HttpClient& client = net::HttpClient::shared(),
                                       net::HttpClient::RequestId* id = nullptr) {
    auto exchange = std::make_shared<Exchange>();
    auto sent = client.send(
        std::move(request),
        [exchange](const net::HttpResponse& response) {
            ++exchange->successes;
            exchange->onMainThread &= ns::RunLoop::main().isMainThread();
            exchange->response = response;
        },
        [exchange](const net::HttpError& error) {
            ++exchange->failures;
            exchange->onMainThread &= ns::RunLoop::main().isMainThread();
            exchange->error = error;
        });
    if (id) *id = sent;
    return exchange;
}

// Waits (bounded) for the first callback, then drains the main loop once more so that a second,
// wrongful callback would be seen too.
[[nodiscard]] inline bool finish(const std::shared_ptr<Exchange>& exchange) {
    bool answered = ns::RunLoop::main().waitUntil([&] { return exchange->calls() > 0; }, 10);
    ns::RunLoop::main().runPending();
    return answered;
}

inline std::shared_ptr<Exchange> exchange(net::HttpRequest request) {
    auto result = start(std::move(request));
    EXPECT_TRUE(finish(result)) << "no callback within 10 s";
    return result;
}

inline net::HttpRequest get(std::string url, net::HeaderList headers = {}) {
    net::HttpRequest request;
    request.method = "GET";
    request.url = std::move(url);
    request.headers = std::move(headers);
    return request;
}

}  // namespace nettest
