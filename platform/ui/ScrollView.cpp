#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/AnimationRecorder.h"

namespace ui {

namespace {

constexpr double kAnimatedScrollDuration = 0.3;

double nearestPage(double offset, double pageSize) {
    if (pageSize <= 0) return offset;
    return std::floor(offset / pageSize + 0.5) * pageSize;
}

}  // namespace

ScrollView::ScrollView() : ScrollView(Rect{}) {}

ScrollView::ScrollView(const Rect& frame) : View(frame) {}

std::shared_ptr<ScrollView> ScrollView::initWithFrame(const Rect& frame) {
    return std::make_shared<ScrollView>(frame);
}

std::shared_ptr<ScrollView> ScrollView::self() {
    return std::static_pointer_cast<ScrollView>(weak_from_this().lock());
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (animated) AnimationRecorder::shared().record({"animate", "", "", kAnimatedScrollDuration});
    Rect moved = bounds();
    moved.x = offset.x;
    moved.y = offset.y;
    setBounds(moved);
}

void ScrollView::setBounds(const Rect& bounds) {
    const bool moved = bounds.origin() != this->bounds().origin();
    View::setBounds(bounds);
    if (!moved) return;
    setNeedsLayout();
    didScroll();
}

void ScrollView::didScroll() {
    if (auto delegate = this->delegate()) delegate->scrollViewDidScroll(self());
    notifyObservers(&ScrollViewObserver::scrollViewDidScroll);
}

void ScrollView::setContentSize(Size size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    notifyObservers(&ScrollViewObserver::scrollViewContentSizeDidChange);
}

void ScrollView::addScrollObserver(const std::weak_ptr<ScrollViewObserver>& observer) {
    observers_.push_back(observer);
}

void ScrollView::removeScrollObserver(const ScrollViewObserver* observer) {
    std::erase_if(observers_, [observer](const auto& weak) {
        auto strong = weak.lock();
        return !strong || strong.get() == observer;
    });
}

void ScrollView::notifyObservers(void (ScrollViewObserver::*event)(ScrollView&)) {
    // An observer may add or remove observers while it is told.
    const auto observers = observers_;
    for (const auto& weak : observers) {
        if (auto observer = weak.lock()) (observer.get()->*event)(*this);
    }
}

Point ScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maximumContentOffset() const {
    const Point minimum = minimumContentOffset();
    const Rect box = bounds();
    return {std::max(minimum.x, contentSize_.width + contentInset_.right - box.width),
            std::max(minimum.y, contentSize_.height + contentInset_.bottom - box.height)};
}

bool ScrollView::canScrollHorizontally() const {
    return alwaysBounceHorizontal_ || maximumContentOffset().x > minimumContentOffset().x;
}

bool ScrollView::canScrollVertically() const {
    return alwaysBounceVertical_ || maximumContentOffset().y > minimumContentOffset().y;
}

Point ScrollView::restingOffset(Point offset) const {
    const Point minimum = minimumContentOffset();
    const Point maximum = maximumContentOffset();
    if (pagingEnabled_) {
        offset = {nearestPage(offset.x, bounds().width), nearestPage(offset.y, bounds().height)};
    }
    return {std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y)};
}

void ScrollView::userDrag(double dx, double dy) {
    if (!scrollEnabled_) return;
    auto me = self();
    dragging_ = true;
    if (auto delegate = this->delegate()) delegate->scrollViewWillBeginDragging(me);

    Point start = contentOffset();
    Point dragged{canScrollHorizontally() ? start.x - dx : start.x,
                  canScrollVertically() ? start.y - dy : start.y};
    if (!bounces_) {
        const Point minimum = minimumContentOffset();
        const Point maximum = maximumContentOffset();
        dragged = {std::clamp(dragged.x, minimum.x, maximum.x),
                   std::clamp(dragged.y, minimum.y, maximum.y)};
    }
    setContentOffset(dragged);

    dragging_ = false;
    decelerating_ = true;
    if (auto delegate = this->delegate()) delegate->scrollViewDidEndDragging(me, true);
    setContentOffset(restingOffset(contentOffset()));
    decelerating_ = false;
    if (auto delegate = this->delegate()) delegate->scrollViewDidEndDecelerating(me);
}

}  // namespace ui
