/*
 * Tracks at most one outstanding request by serial. reload always replaces it, loadMore waits
 * while one runs, and end or accept clear it only when the serials match, so a superseded reply
 * changes nothing.
 */
#include "app/college/CoursePaging.h"

#include <iterator>

CoursePaging::Request CoursePaging::reload() {
    pending_ = Request{nextSerial_++, 1};
    return *pending_;
}

std::optional<CoursePaging::Request> CoursePaging::loadMore() {
    if (pending_) return std::nullopt;
    pending_ = Request{nextSerial_++, page_ + 1};
    return pending_;
}

bool CoursePaging::end(const Request& request) {
    if (!pending_ || pending_->serial != request.serial) return false;
    pending_.reset();
    return true;
}

bool CoursePaging::accept(const Request& request, std::vector<VideoModel> models) {
    if (!end(request)) return false;
    if (request.page == 1) records_.clear();
    records_.insert(records_.end(), std::make_move_iterator(models.begin()),
                    std::make_move_iterator(models.end()));
    page_ = request.page;
    const auto rows = static_cast<long long>(records_.size());
    if (request.page == 1) {
        // Page 1 with 3 rows hides the footer, with 7 shows no more, with 10 leaves it normal;
        // page 3 with 25 rows, under 30, shows no more.
        footer_ = rows <= 4 ? Footer::Hidden : rows < kPageSize ? Footer::NoMore : Footer::Normal;
    } else if (rows < static_cast<long long>(request.page) * kPageSize) {
        footer_ = Footer::NoMore;
    }
    return true;
}
