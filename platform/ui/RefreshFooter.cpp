/*
 * Implements the footer: it follows the scroll offset at every scroll and, when content moving
 * towards the end shows the whole strip, begins refreshing, which spins the indicator and posts
 * the action. While installed and shown it keeps the scroll view's bottom inset grown by its
 * height, with insetApplied_ recording whether its share is in place so that growing and shrinking
 * stay balanced across install, removal and hiding.
 */
#include "platform/ui/RefreshFooter.h"

#include "platform/ui/RefreshHeader.h"

namespace ui {

namespace {

// Between the indicator and the text.
constexpr double kFooterIndicatorGap = 10;
// Rounding slack when comparing offsets.
constexpr double kSlack = 0.5;

}  // namespace

RefreshFooter::RefreshFooter() {
    setTitle("上拉加载更多", RefreshState::Idle);
    setTitle("加载中 ...", RefreshState::Refreshing);
    setTitle("没有更多数据", RefreshState::NoMoreData);
}

RefreshFooter::~RefreshFooter() = default;

void RefreshFooter::attachTo(const std::shared_ptr<ScrollView>& scrollView) {
    // Takes this footer's inset back off the old scroll view before detaching, since afterwards
    // scrollView() no longer names it.
    applyInset(false);
    RefreshComponent::attachTo(scrollView);
    if (scrollView) applyInset(!isHidden());
}

void RefreshFooter::setHidden(bool hidden) {
    View::setHidden(hidden);
    applyInset(!hidden);
}

void RefreshFooter::applyInset(bool shown) {
    auto scrollView = this->scrollView();
    // A call that repeats the current state is ignored, so the height is never added or removed
    // twice.
    if (!scrollView || shown == insetApplied_) return;
    EdgeInsets inset = scrollView->contentInset();
    inset.bottom += shown ? kHeight : -kHeight;
    scrollView->setContentInset(inset);
    insetApplied_ = shown;
}

void RefreshFooter::beginRefreshing() {
    // Both Idle and NoMoreData go straight to Refreshing; only an ongoing refresh is left alone.
    if (state() == RefreshState::Refreshing) return;
    setState(RefreshState::Refreshing);
    executeRefreshingCallback();
}

void RefreshFooter::endRefreshing() {
    // A NoMoreData footer stays so; only resetNoMoreData clears it.
    if (state() == RefreshState::Refreshing) setState(RefreshState::Idle);
}

void RefreshFooter::endRefreshingWithNoMoreData() {
    setState(RefreshState::NoMoreData);
}

void RefreshFooter::resetNoMoreData() {
    if (state() == RefreshState::NoMoreData) setState(RefreshState::Idle);
}

void RefreshFooter::setState(RefreshState state) {
    RefreshComponent::setState(state);
    indicator()->setMode(state == RefreshState::Refreshing ? RefreshIndicator::Mode::Spinning
                                                           : RefreshIndicator::Mode::None);
    setNeedsLayout();
}

bool RefreshFooter::shouldLoad(const ScrollView& scrollView) const {
    if (state() != RefreshState::Idle || isHidden()) return false;
    if (auto header = ScrollViewRefresh::header(scrollView); header && header->isRefreshing()) {
        return false;
    }
    const double contentHeight = scrollView.contentSize().height;
    const double top = scrollView.contentInset().top;
    const double height = scrollView.bounds().height;
    const double offset = scrollView.contentOffset().y;
    // With top inset 0, content 1000 and height 600, it loads once offset + 600 + 0.5 ≥ 1044, that
    // is offset ≥ 443.5.
    if (top + contentHeight > height) {
        // The footer's bottom edge is in view.
        return offset + height + kSlack >= contentHeight + kHeight;
    }
    // Too little content to scroll: only a drag upwards asks for more.
    return scrollView.isDragging() && offset > -top + kSlack;
}

void RefreshFooter::scrollViewDidScroll(ScrollView& scrollView) {
    // Only content going on towards the end asks for more: content springing back from past
    // the end (after a failed load, say) asks again only when pulled again.
    const double offset = scrollView.contentOffset().y;
    const bool goingBack = offset < lastOffset_;
    lastOffset_ = offset;
    if (!goingBack && shouldLoad(scrollView)) beginRefreshing();
}

void RefreshFooter::scrollViewContentSizeDidChange(ScrollView&) {
    place();
}

void RefreshFooter::place() {
    auto scrollView = this->scrollView();
    if (!scrollView) return;
    const double width = scrollView->bounds().width;
    // Right under the content, at y = content height, inside the bottom inset the footer added.
    setFrame({0, scrollView->contentSize().height, width, kHeight});
    stateLabel()->setFrame({0, 0, width, kHeight});
    placeIndicator(width, kHeight, shownTextWidth(*stateLabel()), kFooterIndicatorGap);
}

}  // namespace ui
