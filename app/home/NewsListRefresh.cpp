/*
 * Styles the pull-down header and the load-more footer, and brings both up to date after each
 * request through settle.
 */
#include "app/home/NewsListRefresh.h"

namespace NewsListRefresh {

namespace {

const ui::Color kGrey = ui::Color::rgb(128, 128, 128);

}  // namespace

void styleHeader(ui::RefreshHeader& header) {
    header.setTitle("下拉刷新", ui::RefreshState::Idle);
    header.setTitle("松开刷新", ui::RefreshState::Pulling);
    header.setTitle("加载中 ...", ui::RefreshState::Refreshing);
    header.stateLabel()->setFont(ui::Font::systemFont(15));
    header.stateLabel()->setTextColor(kGrey);
    header.lastUpdatedTimeLabel()->setFont(ui::Font::systemFont(14));
    header.lastUpdatedTimeLabel()->setTextColor(kGrey);
}

void styleFooter(ui::RefreshFooter& footer) {
    footer.setTitle("上拉加载", ui::RefreshState::Idle);
    footer.setTitle("松开加载", ui::RefreshState::Refreshing);
    footer.setTitle("No more data", ui::RefreshState::NoMoreData);
    footer.stateLabel()->setFont(ui::Font::systemFont(15));
    footer.stateLabel()->setTextColor(kGrey);
}

// Normal restores the titles through styleFooter, because an earlier NoMore or Hidden overwrote
// them.
void showFooter(ui::RefreshFooter& footer, NewsPaging::Footer state) {
    switch (state) {
        case NewsPaging::Footer::Normal:
            styleFooter(footer);
            footer.setHidden(false);
            return;
        case NewsPaging::Footer::NoMore:
        case NewsPaging::Footer::Hidden: {
            // NoMore and Hidden overwrite all three titles alike: "没有更多" for NoMore, empty text
            // for Hidden, which is also hidden.
            const char* title = state == NewsPaging::Footer::NoMore ? "没有更多" : "";
            for (auto s : {ui::RefreshState::Idle, ui::RefreshState::Refreshing,
                           ui::RefreshState::NoMoreData}) {
                footer.setTitle(title, s);
            }
            footer.setHidden(state == NewsPaging::Footer::Hidden);
            return;
        }
    }
}

void settle(const std::shared_ptr<ui::TableView>& table, NewsPaging::Footer state) {
    // The rows are redrawn before the controls stop, so they already show the reply.
    table->reloadData();
    // A header still waiting to come on screen keeps waiting: its refresh is a request of its
    // own, still to be made.
    if (auto header = ui::ScrollViewRefresh::header(*table);
        header && header->state() == ui::RefreshState::Refreshing) {
        header->endRefreshing();
    }
    // The footer is always stopped, whatever its state, and then shows the end-of-list state.
    if (auto footer = ui::ScrollViewRefresh::footer(*table)) {
        footer->endRefreshing();
        showFooter(*footer, state);
    }
}

}  // namespace NewsListRefresh
