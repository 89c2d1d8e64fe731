#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/frame/PagedList.h"
#include "app/home/IndustryBaseModel.h"

namespace ui {
class ViewController;
}

// The requests of one paged news list (route "trade/consult") and what their replies do to
// it. The screen that owns the feed shows its rows; the feed tells it whenever a request has
// ended, however it ended, so that the table, the footer and both refresh controls are
// brought up to date on every outcome.
class NewsFeed {
  public:
    using Paging = PagedList<IndustryBaseModel>;
    struct Options {
        std::string consultType;
        Paging::Policy policy = Paging::Policy::KeepOnRefusal;
        bool logsFailures = false;       // a transport failure's text goes to the console
        bool presentsNoNetwork = false;  // the no-network message is shown over the screen
        bool logsForm = false;           // the category and the form go to the console
    };
    using Settled = std::function<void()>;

    explicit NewsFeed(Options options);

    // The screen the messages go over; the requests hold it until they end.
    void setScreen(const std::weak_ptr<ui::ViewController>& screen) { screen_ = screen; }
    void setSettled(Settled settled) { settled_ = std::move(settled); }

    // Page 1: the rows go at once, and its reply brings the new ones.
    void reload();
    // The next page; false (nothing sent) while another request runs.
    bool loadMore();

    const Paging& paging() const { return paging_; }
    const std::string& consultType() const { return options_.consultType; }
    void setConsultType(const std::string& type) { options_.consultType = type; }

  private:
    void post(const Paging::Request& request);
    void settle();

    Options options_;
    Paging paging_;
    std::weak_ptr<ui::ViewController> screen_;
    Settled settled_;
};
