#include "app/frame/Network.h"

#include <cstdio>
#include <mutex>

#include "app/frame/RLNetworkHelper.h"
#include "app/frame/UserInfo.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StandIn.h"
#include "platform/net/FormEncoding.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Screen.h"

namespace {

// What the request headers say about this client. The server knows its clients by the phone
// app's User-Agent, so the app sends that one byte for byte, the phone's model and system
// included, whatever machine it runs on.
constexpr const char* kExecutableName = "vantoro";
constexpr const char* kShortVersion = "1.0";
constexpr const char* kDeviceModel = "iPhone";
constexpr const char* kSystemVersion = "9.3";
const char* const kPreferredLanguages[] = {"zh-Hans-CN", "en-CN"};
constexpr const char* kNoNetworkMessage = "您的网络存在异常";

}  // namespace

Network& Network::sharedNetwork() {
    if (auto* standIn = ns::StandIn<Network>::current()) return *standIn;
    static Network instance;
    return instance;
}

std::string Network::acceptLanguage() {
    std::string header;
    double weight = 1.0;
    int count = 0;
    for (const char* language : kPreferredLanguages) {
        if (count++ == 6) break;
        char pair[64];
        std::snprintf(pair, sizeof pair, "%s;q=%0.1g", language, weight);
        if (!header.empty()) header += ", ";
        header += pair;
        weight -= 0.1;
    }
    return header;
}

std::string Network::userAgent() {
    char agent[160];
    std::snprintf(agent, sizeof agent, "%s/%s (%s; iOS %s; Scale/%0.2f)", kExecutableName,
                  kShortVersion, kDeviceModel, kSystemVersion, ui::Screen::main().scale());
    return agent;
}

Network::RequestId Network::postRequestWithUrlString(const std::string& urlString,
                                                       const Form& parms,
                                                       FinishedBlock finishedBlock,
                                                       FailedBlock failedBlock,
                                                       NoNetworkBlock netWork) {
    FailureBlock failure;
    if (failedBlock) {
        failure = [failedBlock = std::move(failedBlock)](const net::HttpError& error) {
            failedBlock(error.description);
        };
    }
    // The original callers always hand a no-network callback; an empty one means they want
    // nothing shown, not the failure callback.
    if (!netWork) netWork = [](const std::shared_ptr<ui::AlertController>&) {};
    return postForm(urlString, parms, std::move(finishedBlock), std::move(failure),
                    std::move(netWork));
}

Network::RequestId Network::postForm(const std::string& urlString, const Form& parms,
                                     FinishedBlock finishedBlock, FailureBlock failure,
                                     NoNetworkBlock netWork) {
    if (!RLNetworkHelper::isConnectedToNetwork()) {
        auto deliver = [this, netWork = std::move(netWork), failure = std::move(failure)] {
            if (!netWork) {
                if (failure) {
                    failure(net::HttpError{kNoNetworkMessage, 0, net::FailureKind::NoNetwork});
                }
                return;
            }
            auto message = ui::AlertController::alertControllerWithTitle(
                "", kNoNetworkMessage, ui::AlertController::Style::Alert);
            // The removal is due 1.0 s after the message was made, whether or not the caller
            // showed it, and independently of any other message.
            ns::RunLoop::main().performAfterDelay(1.0, [this, message] { dismissMessage(message); });
            netWork(message);
        };
        // The message is a view: it is made and handed over on the main loop.
        if (ns::RunLoop::main().isMainThread()) {
            deliver();
        } else {
            ns::RunLoop::main().post(std::move(deliver));
        }
        return 0;
    }

    net::HttpRequest request;
    request.method = "POST";
    request.url = urlString;
    request.body = net::formBody(parms);
    request.headers = {
        {"Content-Type", "application/x-www-form-urlencoded"},
        {"Accept-Language", acceptLanguage()},
        {"User-Agent", userAgent()},
    };
    request.timeoutSeconds = idleTimeout_;
    request.totalTimeoutSeconds = overallTimeout_;
    // The form carries the mobile number, password hashes and the token: it goes to the server
    // it was meant for or nowhere.
    request.redirects = net::RedirectPolicy::SameOrigin;
    return net::HttpClient::shared().send(
        std::move(request),
        [finishedBlock = std::move(finishedBlock)](const net::HttpResponse& response) {
            if (finishedBlock) finishedBlock(response.body);
        },
        [failure = std::move(failure)](const net::HttpError& error) {
            if (failure) failure(error);
        });
}

void Network::cancel(RequestId id) {
    if (id != 0) net::HttpClient::shared().cancel(id);
}

void Network::setTimeLimitsForTesting(std::optional<double> idleSeconds,
                                      std::optional<double> overallSeconds) {
    idleTimeout_ = idleSeconds.value_or(kIdleTimeoutSeconds);
    overallTimeout_ = overallSeconds.value_or(kOverallTimeoutSeconds);
}

void Network::dismissMessage(const std::shared_ptr<ui::AlertController>& message) {
    message->dismissViewController(true, nullptr);
}

Network::Form RequestEnvelope::form(const std::string& route, Token token) {
    Network::Form form{
        {"phone_system", "2"},
        {"appid", "1"},
        {"version_code", "1"},
        {"route", route},
    };
    if (token == Token::Stored) form["token"] = UserInfo::storedToken();
    if (token == Token::Empty) form["token"] = "";
    return form;
}
