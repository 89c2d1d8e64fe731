#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui {
class AlertController;
}

// The app's one way to the server: every exchange is a POST of a form whose "route" names the
// operation. For each request exactly one of the three callbacks runs, once.
class Network {
  public:
    using Form = std::map<std::string, std::string>;
    using FinishedBlock = std::function<void(const std::string& body)>;
    using FailedBlock = std::function<void(const std::string& description)>;
    using NoNetworkBlock = std::function<void(const std::shared_ptr<ui::AlertController>& message)>;

    static Network& shareNetWork();

    // Without a network the no-network callback gets the message "您的网络存在异常" at once (on
    // the main loop when called from elsewhere), nothing is sent, and the message is removed
    // 1.0 s after it was made. Otherwise the reply's raw bytes go to `finishedBlock` (2xx) or a
    // description of the failure to `failedBlock`, both on the main loop.
    void afPostRequestWithUrlString(const std::string& urlString, const Form& parms,
                                    FinishedBlock finishedBlock, FailedBlock failedBlock,
                                    NoNetworkBlock netWork);

    // Removes a no-network message from wherever it is shown.
    void Dissmiss(const std::shared_ptr<ui::AlertController>& message);

    // The headers every request carries.
    static std::string acceptLanguage();
    static std::string userAgent();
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
