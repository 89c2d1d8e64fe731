#pragma once

#include "platform/core/testing/ScopedStandIn.h"
#include "platform/net/HttpClient.h"

namespace net::testing {

// An HTTP client of its own, with no completion observer, for as long as it lives. When it
// goes, requests still in flight are dropped without a callback, and the observer and client
// before come back.
class ScopedHttpClient {
  public:
    ScopedHttpClient()
        : standIn_(std::make_unique<HttpClient>()),
          previousObserver_(HttpClient::setCompletionObserver(nullptr)) {}
    ~ScopedHttpClient() { HttpClient::setCompletionObserver(std::move(previousObserver_)); }
    ScopedHttpClient(const ScopedHttpClient&) = delete;
    ScopedHttpClient& operator=(const ScopedHttpClient&) = delete;

    HttpClient& client() const { return standIn_.get(); }

  private:
    ns::testing::ScopedStandIn<HttpClient> standIn_;
    HttpClient::CompletionObserver previousObserver_;
};

}  // namespace net::testing
