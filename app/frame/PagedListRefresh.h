#pragma once

#include <memory>

#include "app/frame/PageBook.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/ScrollView.h"

// The refresh controls every paged list wears, and how they follow its rows.
namespace PagedListRefresh {

// The pull-down header ("下拉刷新", "松开刷新", "加载中 ..."), told to refresh before it is
// installed, so that it starts once it is on screen.
template <class Target, class T>
std::shared_ptr<ui::RefreshHeader> addHeader(const std::shared_ptr<ui::ScrollView>& list,
                                             const Target& target, void (T::*action)());
// The auto-loading footer ("上拉加载", "松开加载", "No more data").
template <class Target, class T>
std::shared_ptr<ui::RefreshFooter> addFooter(const std::shared_ptr<ui::ScrollView>& list,
                                             const Target& target, void (T::*action)());

void styleHeader(ui::RefreshHeader& header);
void styleFooter(ui::RefreshFooter& footer);

// Titles and visibility of the footer for the end-of-list state: as made, "没有更多" in every
// state, or hidden with empty titles. The footer never enters its no-more-data state: a footer
// reading "没有更多" still asks for the next page at the end of the list.
void showFooter(ui::RefreshFooter& footer, ListFooter state);

// After any outcome of a request, once the rows are redrawn: stop both controls and let the
// footer show what the rows say. A header still waiting to come on screen keeps waiting: its
// refresh is a request of its own, still to be made.
void settle(const std::shared_ptr<ui::ScrollView>& list, ListFooter state);

template <class Target, class T>
std::shared_ptr<ui::RefreshHeader> addHeader(const std::shared_ptr<ui::ScrollView>& list,
                                             const Target& target, void (T::*action)()) {
    auto header = ui::RefreshHeader::headerWithRefreshingTarget(target, action);
    styleHeader(*header);
    header->beginRefreshing();
    ui::ScrollViewRefresh::setHeader(list, header);
    return header;
}

template <class Target, class T>
std::shared_ptr<ui::RefreshFooter> addFooter(const std::shared_ptr<ui::ScrollView>& list,
                                             const Target& target, void (T::*action)()) {
    auto footer = ui::RefreshFooter::footerWithRefreshingTarget(target, action);
    styleFooter(*footer);
    ui::ScrollViewRefresh::setFooter(list, footer);
    return footer;
}

}  // namespace PagedListRefresh
