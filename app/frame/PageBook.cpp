#include "app/frame/PageBook.h"

#include <algorithm>

std::optional<ListFooter> footerAfterPage(const FooterRule& rule, int page, std::size_t rowsHeld) {
    const std::size_t pageSize = static_cast<std::size_t>(std::max(rule.pageSize, 1));
    if (page <= 1) {
        if (rowsHeld < rule.fewestShown) return ListFooter::Hidden;
        return rowsHeld < pageSize ? ListFooter::NoMore : ListFooter::Normal;
    }
    if (rowsHeld < static_cast<std::size_t>(page) * pageSize) return ListFooter::NoMore;
    return std::nullopt;
}

PageBook::Request PageBook::reload() {
    pending_ = Request{nextSerial_++, 1};
    return *pending_;
}

std::optional<PageBook::Request> PageBook::loadMore() {
    if (pending_) return std::nullopt;
    pending_ = Request{nextSerial_++, page_ + 1};
    return pending_;
}

int PageBook::pageAsked() const {
    if (pending_) return pending_->page;
    return std::max(page_, 1);
}

bool PageBook::settle(const Request& request) {
    if (!pending_ || pending_->serial != request.serial) return false;
    pending_.reset();
    return true;
}

void PageBook::applied(const Request& request, std::size_t rowsHeld) {
    page_ = request.page;
    if (auto footer = footerAfterPage(rule_, request.page, rowsHeld)) footer_ = *footer;
}

bool PageBook::refusalEmpties(const Request& request) {
    if (request.page != 1 || policy_ != Policy::EmptyOnRefusedReload) return false;
    page_ = 1;
    return true;
}
