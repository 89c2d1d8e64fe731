#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RunLoop.h"
#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TouchDispatch.h"

namespace ui {

namespace {

constexpr double kAnimatedScrollDuration = 0.3;
// How far momentum carries free (unpaged) content: the release velocity times this.
constexpr double kMomentumSeconds = 0.5;

// The scroll view's own pan: it begins only along an axis the view can scroll, so that nested
// scroll views share the drags by direction.
class ScrollViewPan : public PanGestureRecognizer {
  protected:
    bool canBegin() override {
        auto scrollView = std::dynamic_pointer_cast<ScrollView>(view());
        if (!scrollView) return false;
        const Point moved = translationInView(nullptr);
        return std::abs(moved.x) >= std::abs(moved.y) ? scrollView->canScrollHorizontally()
                                                      : scrollView->canScrollVertically();
    }
};

double pageFor(double offset, double start, double velocity, double pageSize) {
    if (pageSize <= 0) return offset;
    const double startPage = std::floor(start / pageSize + 0.5);
    double page = std::floor(offset / pageSize + 0.5);
    if (velocity > ScrollView::pageFlickVelocity()) {
        page = std::floor(offset / pageSize) + 1;
    } else if (velocity < -ScrollView::pageFlickVelocity()) {
        page = std::ceil(offset / pageSize) - 1;
    }
    return std::clamp(page, startPage - 1, startPage + 1) * pageSize;
}

}  // namespace

ScrollView::ScrollView() : ScrollView(Rect{}) {}

ScrollView::ScrollView(const Rect& frame) : View(frame), pan_(std::make_shared<ScrollViewPan>()) {
    // Through the recogniser's view, not `this`: a gesture under way may outlast the view.
    pan_->addBlock([](const std::shared_ptr<GestureRecognizer>& recognizer) {
        if (auto scrollView = std::dynamic_pointer_cast<ScrollView>(recognizer->view())) {
            scrollView->handlePan(recognizer);
        }
    });
    addGestureRecognizer(pan_);
}

ScrollView::~ScrollView() {
    if (decelerationEnd_) decelerationEnd_->invalidate();
}

std::shared_ptr<ScrollView> ScrollView::initWithFrame(const Rect& frame) {
    return std::make_shared<ScrollView>(frame);
}

std::shared_ptr<ScrollView> ScrollView::self() {
    return std::static_pointer_cast<ScrollView>(weak_from_this().lock());
}

void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    pan_->setEnabled(enabled);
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

// Dragging

void ScrollView::handlePan(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto me = self();
    if (!me) return;
    const auto& pan = static_cast<const PanGestureRecognizer&>(*recognizer);
    switch (recognizer->state()) {
        case GestureRecognizerState::Began:
            // Content still settling from the last drag is at rest already.
            if (decelerating_) finishDecelerating();
            dragging_ = true;
            dragStart_ = contentOffset();
            if (auto delegate = this->delegate()) delegate->scrollViewWillBeginDragging(me);
            dragTo(pan.translationInView(this));
            break;
        case GestureRecognizerState::Changed:
            dragTo(pan.translationInView(this));
            break;
        case GestureRecognizerState::Ended: {
            // The content moves against the finger.
            const Point velocity = pan.velocityInView(this);
            endDragging({canScrollHorizontally() ? -velocity.x : 0,
                         canScrollVertically() ? -velocity.y : 0});
            break;
        }
        case GestureRecognizerState::Cancelled:
            endDragging({});
            break;
        default:
            break;
    }
}

void ScrollView::dragTo(Point translation) {
    Point dragged{canScrollHorizontally() ? dragStart_.x - translation.x : dragStart_.x,
                  canScrollVertically() ? dragStart_.y - translation.y : dragStart_.y};
    if (!bounces_) {
        const Point minimum = minimumContentOffset();
        const Point maximum = maximumContentOffset();
        dragged = {std::clamp(dragged.x, minimum.x, maximum.x),
                   std::clamp(dragged.y, minimum.y, maximum.y)};
    }
    setContentOffset(dragged);
}

Point ScrollView::restingOffset(Point offset, Point velocity) const {
    Point target;
    if (pagingEnabled_) {
        target = {pageFor(offset.x, dragStart_.x, velocity.x, bounds().width),
                  pageFor(offset.y, dragStart_.y, velocity.y, bounds().height)};
    } else {
        target = {offset.x + velocity.x * kMomentumSeconds,
                  offset.y + velocity.y * kMomentumSeconds};
    }
    const Point minimum = minimumContentOffset();
    const Point maximum = maximumContentOffset();
    return {std::clamp(target.x, minimum.x, maximum.x), std::clamp(target.y, minimum.y, maximum.y)};
}

void ScrollView::endDragging(Point velocity) {
    auto me = self();
    Point target = restingOffset(contentOffset(), velocity);
    if (auto delegate = this->delegate()) {
        delegate->scrollViewWillEndDragging(me, velocity, &target);
    }
    dragging_ = false;
    const bool decelerates = target != contentOffset();
    if (auto delegate = this->delegate()) delegate->scrollViewDidEndDragging(me, decelerates);
    if (!decelerates) return;
    decelerating_ = true;
    setContentOffset(target);
    std::weak_ptr<ScrollView> weak = me;
    decelerationEnd_ = ns::RunLoop::main().performAfterDelay(decelerationDuration(), [weak] {
        if (auto scrollView = weak.lock(); scrollView && scrollView->decelerating_) {
            scrollView->finishDecelerating();
        }
    });
}

void ScrollView::finishDecelerating() {
    if (decelerationEnd_) {
        decelerationEnd_->invalidate();
        decelerationEnd_.reset();
    }
    decelerating_ = false;
    if (auto delegate = this->delegate()) delegate->scrollViewDidEndDecelerating(self());
}

void ScrollView::userDrag(double dx, double dy) {
    std::shared_ptr<View> root = self();
    while (auto parent = root->superview())
        root = parent;
    root->layoutIfNeeded();
    const Rect box = bounds();
    auto inWindow = [&](double fx, double fy) {
        return convertPointToView({box.x + box.width * fx, box.y + box.height * fy}, nullptr);
    };
    auto reaches = [&](Point point) {
        auto hit = root->hitTest(point);
        return hit && (hit.get() == this || hit->isDescendantOfView(this));
    };
    // The centre, else the first point of a 5 x 5 grid, row by row, that the finger reaches;
    // the centre when none does.
    std::vector<Point> candidates{inWindow(0.5, 0.5)};
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column)
            candidates.push_back(inWindow(0.1 + 0.2 * column, 0.1 + 0.2 * row));
    }
    auto reached = std::find_if(candidates.begin(), candidates.end(), reaches);
    const Point start = reached != candidates.end() ? *reached : candidates.front();
    Finger finger(root);
    finger.down(start);
    finger.moveTo({start.x + dx, start.y + dy});
    finger.up();
}

}  // namespace ui
