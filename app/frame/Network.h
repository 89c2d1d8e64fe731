#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/HttpClient.h"

namespace ui {
class AlertController;
}

// The app's one way to the server: every exchange is a POST of a form whose "route" names the
// operation. For each request exactly one of the three callbacks runs, once, unless it is
// cancelled.
//
// The server is trusted with the form only where it is: a redirect is followed only to the
// same scheme, host and port, and any other one fails the request (kind HttpStatus) without a
// byte sent there. A request fails as timed out when no byte comes for 60 s, and also 60 s
// after it was sent however the reply trickles in (the second on the main loop's clock).
class Network {
  public:
    using Form = std::map<std::string, std::string>;
    // 0 stands for no request (nothing was sent: there was no network).
    using RequestId = net::HttpClient::RequestId;
    using FinishedBlock = std::function<void(const std::string& body)>;
    using FailedBlock = std::function<void(const std::string& description)>;
    // The failure with its kind, text and status.
    using FailureBlock = std::function<void(const net::HttpError& error)>;
    using NoNetworkBlock = std::function<void(const std::shared_ptr<ui::AlertController>& message)>;

    static constexpr double kIdleTimeoutSeconds = 60;
    static constexpr double kOverallTimeoutSeconds = 60;

    static Network& sharedNetwork();

    // Without a network the no-network callback gets the message "您的网络存在异常" at once (on
    // the main loop when called from elsewhere), nothing is sent, and the message is removed
    // 1.0 s after it was made. Otherwise the reply's raw bytes go to `finishedBlock` (2xx) or a
    // description of the failure to `failedBlock`, both on the main loop.
    RequestId postRequestWithUrlString(const std::string& urlString, const Form& parms,
                                         FinishedBlock finishedBlock, FailedBlock failedBlock,
                                         NoNetworkBlock netWork);
    // The same, with the failure's kind. Without a no-network callback, a missing network
    // reaches `failure` (kind NoNetwork, text "您的网络存在异常") instead, on the main loop.
    RequestId postForm(const std::string& urlString, const Form& parms,
                       FinishedBlock finishedBlock, FailureBlock failure,
                       NoNetworkBlock netWork = nullptr);

    // No callback of that request runs afterwards and its transfer stops; 0, unknown and
    // finished requests are ignored.
    void cancel(RequestId id);

    // Shorter limits for tests; nullopt restores the defaults.
    void setTimeLimitsForTesting(std::optional<double> idleSeconds,
                                 std::optional<double> overallSeconds);

    // Removes a no-network message from wherever it is shown.
    void dismissMessage(const std::shared_ptr<ui::AlertController>& message);

    // The headers every request carries.
    static std::string acceptLanguage();
    static std::string userAgent();

  private:
    double idleTimeout_ = kIdleTimeoutSeconds;
    double overallTimeout_ = kOverallTimeoutSeconds;
};

// The keys every request carries: "phone_system" "2", "appid" "1", "version_code" "1", the
// route, and the token by the route's rule.
struct RequestEnvelope {
    enum class Token {
        Stored,  // the session's token, "" without one
        Empty,   // always "" (login)
        None,    // no "token" key (registration, codes, password reset)
    };
    static Network::Form form(const std::string& route, Token token = Token::Stored);
};
