/*
 * Sends the "trade/consult" page requests for one news list. paging_ chooses the page and refuses
 * a second request while one runs, and PagedRequest applies each reply to it. Whatever the
 * outcome, settle then hands control to the owning screen.
 */
#include "app/home/NewsFeed.h"

#include <nlohmann/json.hpp>

#include "app/frame/Network.h"
#include "app/frame/PagedRequest.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ViewController.h"

// options_ is declared before paging_, so it is already set when paging_ reads its policy.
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

void NewsFeed::settle() {
    if (settled_) settled_();
}

void NewsFeed::post(const Paging::Request& request) {
    auto screen = screen_.lock();
    // Once the screen is gone nothing is sent, and settled is not called either.
    if (!screen) return;
    auto form = RequestEnvelope::form("trade/consult");
    form["consultType"] = options_.consultType;
    form["page"] = request.pageText();
    form["pagesize"] = std::to_string(paging_.pageSize());
    if (options_.logsForm) {
        ns::log(options_.consultType);
        ns::logForm("", form);
    }
    // The screen owns this feed: the callbacks hold it, and with it the feed, until the
    // request has ended.
    PagedRequest::post<IndustryBaseModel>(
        screen, paging_, request, form,
        {.logged = options_.logsFailures, .presentsNoNetwork = options_.presentsNoNetwork},
        {.records =
             [](const ns::Reply& reply) {
                 // The rows come from the reply's "consult" array.
                 return IndustryBaseModel::modelsFromList(ns::arrayValue(*reply.data, "consult"));
             },
         .settled = [this] { settle(); }});
}
