#pragma once

#include <cstddef>
#include <deque>
#include <iterator>
#include <utility>
#include <vector>

#include "app/frame/PageBook.h"

// The rows of a paged list with their page bookkeeping (PageBook has the rules). Each outcome
// answers whether it changed what the list holds.
//
// The rows are held in blocks that never move once filled, so applying a page costs that page
// alone, however long the list has grown (bench/paged_list.cpp).
template <class Item>
class PagedList : public PageBook {
  public:
    using Rows = std::deque<Item>;
    using PageBook::PageBook;

    // A pull-down: the rows go at once, page 1 is asked for.
    Request reload() {
        records_.clear();
        return PageBook::reload();
    }

    bool accept(const Request& request, std::vector<Item> items) {
        if (!end(request) || !mayApply(request)) return false;
        if (request.page == 1) records_.clear();
        records_.insert(records_.end(), std::make_move_iterator(items.begin()),
                        std::make_move_iterator(items.end()));
        applied(request, records_.size());
        return true;
    }
    // The server said no.
    bool refuse(const Request& request) {
        if (!end(request) || !mayApply(request)) return false;
        if (refusalEmpties(request)) records_.clear();
        return true;
    }
    // The request never got an answer (transport failure, no network): whether it was out.
    bool fail(const Request& request) { return end(request); }

    const Rows& records() const { return records_; }
    // The record of a row, or null when the list holds none there.
    const Item* record(std::size_t row) const {
        return row < records_.size() ? &records_[row] : nullptr;
    }

  private:
    Rows records_;
};
