/*
 * Tracks at most one pending request by serial: reload and loadMore issue requests, and accept,
 * refuse and fail settle one first, so only the newest request can change rows, page or footer.
 */
#include "app/home/NewsPaging.h"

#include <iterator>

NewsPaging::Request NewsPaging::reload() {
    // Overwriting pending_ supersedes any running request, whose serial then no longer matches in
    // settle.
    pending_ = Request{nextSerial_++, 1};
    return *pending_;
}

std::optional<NewsPaging::Request> NewsPaging::loadMore() {
    if (pending_) return std::nullopt;
    // Before any reply is applied page_ is 0, so the first load-more asks for page 1.
    pending_ = Request{nextSerial_++, page_ + 1};
    return pending_;
}

bool NewsPaging::settle(const Request& request) {
    if (!pending_ || pending_->serial != request.serial) return false;
    pending_.reset();
    return true;
}

bool NewsPaging::accept(const Request& request, std::vector<IndustryBaseModel> models) {
    if (!settle(request)) return false;
    if (request.page == 1) records_.clear();
    records_.insert(records_.end(), std::make_move_iterator(models.begin()),
                    std::make_move_iterator(models.end()));
    page_ = request.page;
    const auto rows = static_cast<long long>(records_.size());
    // With page size 10: page 1 with 4 rows hides the footer and 7 rows read NoMore; page 2
    // leaving 17 rows is under 2 × 10, so NoMore.
    if (request.page == 1) {
        if (rows <= 4)
            footer_ = Footer::Hidden;
        else if (rows < pageSize_)
            footer_ = Footer::NoMore;
        else
            footer_ = Footer::Normal;
    } else if (rows < static_cast<long long>(request.page) * pageSize_) {
        footer_ = Footer::NoMore;
    }
    return true;
}

bool NewsPaging::refuse(const Request& request) {
    if (!settle(request)) return false;
    if (request.page == 1 && policy_ == Policy::EmptyOnRefusedReload) {
        records_.clear();
        page_ = 1;
    }
    return true;
}

bool NewsPaging::fail(const Request& request) {
    return settle(request);
}

const IndustryBaseModel* NewsPaging::record(size_t row) const {
    return row < records_.size() ? &records_[row] : nullptr;
}
