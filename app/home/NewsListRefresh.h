#pragma once

#include <memory>

#include "app/home/NewsPaging.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"

// The refresh controls every news list wears, and how they follow its rows.
namespace NewsListRefresh {

// The pull-down header ("下拉刷新", "松开刷新", "加载中 ..."), told to refresh before it is
// installed, so that it starts once it is on screen.
template <class Target, class T>
std::shared_ptr<ui::RefreshHeader> addHeader(const std::shared_ptr<ui::TableView>& table,
                                             const Target& target, void (T::*action)());
// The auto-loading footer ("上拉加载", "松开加载", "No more data").
template <class Target, class T>
std::shared_ptr<ui::RefreshFooter> addFooter(const std::shared_ptr<ui::TableView>& table,
                                             const Target& target, void (T::*action)());

void styleHeader(ui::RefreshHeader& header);
void styleFooter(ui::RefreshFooter& footer);

// Titles and visibility of the footer for the end-of-list state: as made, "没有更多" in every
// state, or hidden with empty titles.
void showFooter(ui::RefreshFooter& footer, NewsPaging::Footer state);

// After any outcome of the newest request: redraw the rows, stop both controls, and let the
// footer show what the rows say.
void settle(const std::shared_ptr<ui::TableView>& table, NewsPaging::Footer state);

template <class Target, class T>
std::shared_ptr<ui::RefreshHeader> addHeader(const std::shared_ptr<ui::TableView>& table,
                                             const Target& target, void (T::*action)()) {
    auto header = ui::RefreshHeader::headerWithRefreshingTarget(target, action);
    styleHeader(*header);
    header->beginRefreshing();
    ui::ScrollViewRefresh::setHeader(table, header);
    return header;
}

template <class Target, class T>
std::shared_ptr<ui::RefreshFooter> addFooter(const std::shared_ptr<ui::TableView>& table,
                                             const Target& target, void (T::*action)()) {
    auto footer = ui::RefreshFooter::footerWithRefreshingTarget(target, action);
    styleFooter(*footer);
    ui::ScrollViewRefresh::setFooter(table, footer);
    return footer;
}

}  // namespace NewsListRefresh
