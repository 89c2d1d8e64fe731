#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/home/IndustryBaseModel.h"

// The page bookkeeping of a paged news list: which page each request asks for, what its reply
// does to the rows, and what the load-more footer shows afterwards.
//
// Rules (they hold for the home list and the five news tabs alike):
// - A pull-down asks for page 1 and supersedes every request still running; a load-more asks
//   for the page after the last one applied and is not started while another request runs.
//   Only the newest request's outcome counts: a late reply of a superseded request is dropped.
// - A reply is applied to the page it asked for: page 1 replaces the rows, a later page
//   appends. The page counter moves only when a reply is applied, so a refused or failed
//   load-more asks for the same page again.
// - The footer follows the rows after every applied reply: page 1 with fewer than 5 rows hides
//   it, 5 to 9 rows read "没有更多", 10 or more bring it back as it was made; a later page p
//   leaving fewer than p × 10 rows reads "没有更多" and otherwise leaves it as it is.
// - A refused pull-down empties the rows only under `Policy::EmptyOnRefusedReload` (the news
//   tabs, whose pull-down shows an empty list when the server refuses it); the home list keeps
//   its rows until a page-1 reply succeeds.
class NewsPaging {
  public:
    enum class Policy { EmptyOnlyOnSuccess, EmptyOnRefusedReload };
    enum class Footer { Normal, NoMore, Hidden };

    struct Request {
        std::uint64_t serial = 0;
        int page = 1;
        std::string pageText() const { return std::to_string(page); }
    };

    explicit NewsPaging(Policy policy = Policy::EmptyOnlyOnSuccess, int pageSize = 10)
        : policy_(policy), pageSize_(pageSize) {}

    Request reload();
    // None while another request runs (its outcome will end the footer's refreshing).
    std::optional<Request> loadMore();

    // The outcome of a request. Each answers whether the request was the newest one; a
    // superseded request's outcome changes nothing.
    bool accept(const Request& request, std::vector<IndustryBaseModel> models);
    bool refuse(const Request& request);
    bool fail(const Request& request);

    const std::vector<IndustryBaseModel>& records() const { return records_; }
    // The record of a row, or null when the list holds none there.
    const IndustryBaseModel* record(size_t row) const;
    // The last page applied (0 before the first).
    int page() const { return page_; }
    int pageSize() const { return pageSize_; }
    Footer footer() const { return footer_; }
    bool isLoading() const { return pending_.has_value(); }

  private:
    bool settle(const Request& request);

    Policy policy_;
    int pageSize_;
    std::uint64_t nextSerial_ = 1;
    std::optional<Request> pending_;
    std::vector<IndustryBaseModel> records_;
    int page_ = 0;
    Footer footer_ = Footer::Normal;
};
