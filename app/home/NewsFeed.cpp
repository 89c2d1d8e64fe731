#include "app/home/NewsFeed.h"

#include "app/frame/Network.h"
#include "app/frame/ServerReply.h"
#include "app/frame/AppConfig.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ViewController.h"

NewsFeed::NewsFeed(Options options) : options_(std::move(options)), paging_(options_.policy) {}

void NewsFeed::reload() {
    post(paging_.reload());
}

bool NewsFeed::loadMore() {
    auto request = paging_.loadMore();
    if (!request) return false;
    post(*request);
    return true;
}

void NewsFeed::settle(bool newest) {
    if (newest && settled_) settled_();
}

void NewsFeed::post(const NewsPaging::Request& request) {
    auto screen = screen_.lock();
    if (!screen) return;
    auto form = RequestEnvelope::form("trade/consult");
    form["consultType"] = options_.consultType;
    form["page"] = request.pageText();
    form["pagesize"] = std::to_string(paging_.pageSize());
    if (options_.logsForm) {
        ns::log(options_.consultType);
        ns::logForm("", form);
    }
    // The completions hold the screen, which owns this feed, until the request has ended.
    Network::shareNetWork().afPostRequestWithUrlString(
        ServerBaseURL(), form,
        [this, screen, request](const std::string& body) {
            const ns::Reply reply = ns::decodeReply(body);
            if (reply.success) {
                settle(paging_.accept(
                    request, IndustryBaseModel::modelsFromList(ns::arrayValue(reply.data, "consult"))));
                return;
            }
            ServerReply::showMessage(screen, reply.resMsg);
            settle(paging_.refuse(request));
        },
        [this, screen, request](const std::string& description) {
            (void)screen;
            if (options_.logsFailures) ns::log(description);
            settle(paging_.fail(request));
        },
        [this, screen, request](const std::shared_ptr<ui::AlertController>& message) {
            if (options_.presentsNoNetwork) screen->presentViewController(message, true);
            settle(paging_.fail(request));
        });
}
