/*
 * Gives every paged list the same look for its pull-down header and auto-loading footer: fixed
 * titles for each refresh state, grey 15-point state text, and grey 14-point time text on the
 * header. showFooter rewrites the footer's titles and visibility for the list's end state. settle
 * is the one step after any request outcome: it stops both controls and then applies that state.
 */
#include "app/frame/PagedListRefresh.h"

namespace PagedListRefresh {

namespace {

// One mid grey, shared by every label these controls style.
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

void showFooter(ui::RefreshFooter& footer, ListFooter state) {
    switch (state) {
        case ListFooter::Normal:
            styleFooter(footer);
            footer.setHidden(false);
            // NoMore and Hidden overwrite all three titles, so Normal restyles first to bring them
            // back and then clears the footer's no-more-data state.
            footer.resetNoMoreData();
            return;
        case ListFooter::NoMore:
        case ListFooter::Hidden: {
            // Both cases write one title into all three states; Hidden differs from NoMore only in
            // the empty text and the hiding.
            const char* title = state == ListFooter::NoMore ? "没有更多" : "";
            for (auto s : {ui::RefreshState::Idle, ui::RefreshState::Refreshing,
                           ui::RefreshState::NoMoreData}) {
                footer.setTitle(title, s);
            }
            footer.setHidden(state == ListFooter::Hidden);
            return;
        }
    }
}

void settle(const std::shared_ptr<ui::ScrollView>& list, ListFooter state) {
    if (auto header = ui::ScrollViewRefresh::header(*list);
        header && header->state() == ui::RefreshState::Refreshing) {
        header->endRefreshing();
    }
    if (auto footer = ui::ScrollViewRefresh::footer(*list)) {
        // The footer is ended whatever its state, and only then retitled, so a footer that is
        // still loading stops even when the list has ended.
        footer->endRefreshing();
        showFooter(*footer, state);
    }
}

}  // namespace PagedListRefresh
