#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/personal/LatestNewsModel.h"

// The page bookkeeping of the message list.
//
// - A reload asks for page 1 and supersedes every request still out; a load-more asks for the
//   page after the last one applied, and is not started while another request is out. Only
//   the newest request's outcome counts: a late reply of a superseded request is dropped.
// - A reply is applied to the page it asked for: page 1 replaces the messages, a later page
//   appends. The page moves only when a reply is applied, so a refused or failed load-more
//   asks for the same page again. A refused reload keeps the messages held.
// - After every applied reply, with n messages held: page 1 and n < 5 hide the footer; page 1
//   and 5 ≤ n ≤ 9, or a later page p with n < p × 10, leave it showing "没有更多" with nothing
//   more to load; page 1 and n ≥ 10 bring it back as it was made; otherwise it stays as it is.
class MessagePaging {
  public:
    enum class Footer { Normal, NoMore, Hidden };

    struct Request {
        std::uint64_t serial = 0;
        int page = 1;
        std::string pageText() const { return std::to_string(page); }
    };

    Request reload();
    // None while another request is out.
    std::optional<Request> loadMore();

    // Each answers whether the request was the newest one; a superseded request changes nothing.
    bool accept(const Request& request, std::vector<LatestNewsModel> messages);
    bool refuse(const Request& request);

    const std::vector<LatestNewsModel>& messages() const { return messages_; }
    // The message of a row, or null when none is held there.
    const LatestNewsModel* message(size_t row) const;
    // The last page applied (0 before the first).
    int page() const { return page_; }
    Footer footer() const { return footer_; }
    bool isLoading() const { return pending_.has_value(); }

  private:
    static constexpr int kPageSize = 10;

    std::uint64_t nextSerial_ = 1;
    std::optional<Request> pending_;
    std::vector<LatestNewsModel> messages_;
    int page_ = 0;
    Footer footer_ = Footer::Normal;
};
