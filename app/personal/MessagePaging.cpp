/*
 * Keeps at most one request pending, identified by its serial. reload replaces any pending
 * request, loadMore refuses while one is pending, and accept or refuse act only on the pending
 * serial.
 */
#include "app/personal/MessagePaging.h"

MessagePaging::Request MessagePaging::reload() {
    pending_ = Request{nextSerial_++, 1};
    return *pending_;
}

std::optional<MessagePaging::Request> MessagePaging::loadMore() {
    if (pending_) return std::nullopt;
    pending_ = Request{nextSerial_++, page_ + 1};
    return pending_;
}

bool MessagePaging::accept(const Request& request, std::vector<LatestNewsModel> messages) {
    if (!pending_ || pending_->serial != request.serial) return false;
    pending_.reset();
    if (request.page == 1) messages_.clear();
    for (auto& message : messages) messages_.push_back(std::move(message));
    page_ = request.page;

    const size_t held = messages_.size();
    if (request.page == 1) {
        // On page 1 only, the total held sets the footer: 3 messages hide it, 7 show "no more",
        // and 12 keep it normal.
        footer_ = held < 5 ? Footer::Hidden : held < 10 ? Footer::NoMore : Footer::Normal;
    } else if (held < static_cast<size_t>(request.page) * kPageSize) {
        footer_ = Footer::NoMore;
    }
    return true;
}

bool MessagePaging::refuse(const Request& request) {
    if (!pending_ || pending_->serial != request.serial) return false;
    pending_.reset();
    return true;
}

const LatestNewsModel* MessagePaging::message(size_t row) const {
    return row < messages_.size() ? &messages_[row] : nullptr;
}
