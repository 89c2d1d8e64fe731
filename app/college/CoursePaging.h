#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/college/VideoModel.h"
#include "app/home/NewsPaging.h"

// The page bookkeeping of a paged course list, by the same rules as the news lists: a
// pull-down supersedes what runs, a load-more waits for it, only the newest request's outcome
// counts, a reply is applied to the page it asked for, the page moves only when a reply is
// applied, and the rows are replaced only by a successful page 1.
class CoursePaging {
  public:
    using Footer = NewsPaging::Footer;
    using Request = NewsPaging::Request;

    Request reload();
    // None while another request runs.
    std::optional<Request> loadMore();

    bool accept(const Request& request, std::vector<VideoModel> models);
    // A refusal or a transport failure: nothing changes but the end of the request.
    bool end(const Request& request);

    const std::vector<VideoModel>& records() const { return records_; }
    const VideoModel* record(size_t row) const {
        return row < records_.size() ? &records_[row] : nullptr;
    }
    int page() const { return page_; }
    Footer footer() const { return footer_; }
    bool isLoading() const { return pending_.has_value(); }

  private:
    static constexpr int kPageSize = 10;
    std::uint64_t nextSerial_ = 1;
    std::optional<Request> pending_;
    std::vector<VideoModel> records_;
    int page_ = 0;
    Footer footer_ = Footer::Normal;
};
