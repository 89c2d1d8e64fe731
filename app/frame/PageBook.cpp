/*
 * Chooses the list footer from page and row counts. PageBook keeps the outstanding requests,
 * serials and applied page so that stale replies can be recognised.
 */
#include "app/frame/PageBook.h"

#include <algorithm>

std::optional<ListFooter> footerAfterPage(const FooterRule& rule, int page, std::size_t rowsHeld) {
    // A pageSize of 0 or less counts as 1.
    const std::size_t pageSize = static_cast<std::size_t>(std::max(rule.pageSize, 1));
    // With the default rule (10, 5), 3 rows hide the footer, 7 show no-more, and 10 leave it
    // normal.
    if (page <= 1) {
        if (rowsHeld < rule.fewestShown) return ListFooter::Hidden;
        return rowsHeld < pageSize ? ListFooter::NoMore : ListFooter::Normal;
    }
    // For page 3 of size 10, 25 rows mean no-more, while 30 leave the footer unchanged.
    if (rowsHeld < static_cast<std::size_t>(page) * pageSize) return ListFooter::NoMore;
    return std::nullopt;
}

PageBook::Request PageBook::reload() {
    const Request request{nextSerial_++, 1};
    out_.push_back(request);
    newestEmptied_ = request.serial;
    page_ = 0;
    return request;
}

std::optional<PageBook::Request> PageBook::loadMore() {
    const int next = page_ + 1;
    for (const Request& other : out_) {
        // Any outstanding request for this page or a later one that could still apply blocks a
        // second ask.
        if (other.page >= next && mayApply(other)) return std::nullopt;
    }
    const Request request{nextSerial_++, next};
    out_.push_back(request);
    return request;
}

int PageBook::pageAsked() const {
    if (!out_.empty()) return out_.back().page;
    return std::max(page_, 1);
}

bool PageBook::end(const Request& request) {
    auto found = std::find_if(out_.begin(), out_.end(),
                              [&](const Request& r) { return r.serial == request.serial; });
    if (found == out_.end()) return false;
    out_.erase(found);
    return true;
}

bool PageBook::mayApply(const Request& request) const {
    // A reply older than the newest good reply never applies, whatever its page.
    if (request.serial < newestApplied_) return false;
    // A later page asked for before the rows were emptied would follow pages no longer held.
    return request.page == 1 || request.serial > newestEmptied_;
}

void PageBook::applied(const Request& request, std::size_t rowsHeld) {
    newestApplied_ = request.serial;
    page_ = request.page;
    if (auto footer = footerAfterPage(rule_, request.page, rowsHeld)) footer_ = *footer;
}

bool PageBook::refusalEmpties(const Request& request) {
    if (request.page != 1 || policy_ != Policy::EmptyOnRefusedFirstPage) return false;
    page_ = 0;
    return true;
}
