#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "platform/core/RunLoop.h"
#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Motion.h"
#include "platform/ui/TouchDispatch.h"

namespace ui {

namespace {

constexpr double kAnimatedScrollDuration = 0.3;
// Content gliding past an edge loses its speed this fast (per second, exponentially) ...
constexpr double kOvershootDamping = 15;
// ... and turns back once it is this slow (points per second).
constexpr double kTurningSpeed = 50;
// The last frame of a timed settling lands on its end, not a rounding error after it.
constexpr double kFrameSlack = 1e-6;
// How hard content dragged past an edge resists: right at the edge it moves this share of the
// finger's way, and less the further out it is.
constexpr double kRubberBand = 0.55;

// How fast gliding content's velocity decays: v(t) = v·e^(−k·t) with k = −1000·ln r.
double glideDamping() {
    return -1000 * std::log(ScrollView::decelerationRate());
}

// The scroll view's own pan: it begins only along an axis the view can scroll, so that nested
// scroll views share the drags by direction; a finger going down stops a glide.
}  // namespace

class ScrollViewPan : public PanGestureRecognizer {
  protected:
    bool canBegin() override {
        auto scrollView = std::dynamic_pointer_cast<ScrollView>(view());
        if (!scrollView) return false;
        const Point moved = translationInView(nullptr);
        return std::abs(moved.x) >= std::abs(moved.y) ? scrollView->canScrollHorizontally()
                                                      : scrollView->canScrollVertically();
    }
    void touchesBegan(const Touches& touches, const Event& event) override {
        if (numberOfTouches() == touches.size()) {
            if (auto scrollView = std::dynamic_pointer_cast<ScrollView>(view())) {
                scrollView->touchWentDown();
            }
        }
        PanGestureRecognizer::touchesBegan(touches, event);
    }
};

namespace {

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

double ScrollView::rubberBandOffset(double distance, double extent) {
    if (distance <= 0 || extent <= 0) return 0;
    return (1 - 1 / (distance * kRubberBand / extent + 1)) * extent;
}

double ScrollView::rubberBandDistance(double overshoot, double extent) {
    if (overshoot <= 0) return 0;
    if (overshoot >= extent) return std::numeric_limits<double>::infinity();
    return overshoot * extent / (kRubberBand * (extent - overshoot));
}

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
    if (decelerating_) {
        stopFrames();
        Motion::shared().frameMotionEnded();
    }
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
    // Set from outside, the offset wins over the content's own motion.
    if (decelerating_ && !movingByFrame_) finishDecelerating();
    Rect moved = bounds();
    moved.x = offset.x;
    moved.y = offset.y;
    if (!animated) {
        setBounds(moved);
        return;
    }
    animateWithDuration(kAnimatedScrollDuration, [&] { setBounds(moved); });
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
    // 0 − inset, so that no inset gives 0, not −0.
    return {0.0 - contentInset_.left, 0.0 - contentInset_.top};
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
            dragX_ = {};
            dragY_ = {};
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
    const Point minimum = minimumContentOffset();
    const Point maximum = maximumContentOffset();
    const bool horizontal = canScrollHorizontally();
    const bool vertical = canScrollVertically();
    Point dragged{horizontal ? dragStart_.x - translation.x : dragStart_.x,
                  vertical ? dragStart_.y - translation.y : dragStart_.y};
    if (!bounces_) {
        dragged = {std::clamp(dragged.x, minimum.x, maximum.x),
                   std::clamp(dragged.y, minimum.y, maximum.y)};
        setContentOffset(dragged);
        return;
    }
    const Point at = contentOffset();
    const Rect box = bounds();
    for (auto [axis, can, move, now, low, high, extent, result] :
         {std::tuple{&dragX_, horizontal, translation.x, at.x, minimum.x, maximum.x, box.width,
                     &dragged.x},
          std::tuple{&dragY_, vertical, translation.y, at.y, minimum.y, maximum.y, box.height,
                     &dragged.y}}) {
        if (can) {
            *result = dragAxis(*axis, move, now, low, high, extent);
        } else {
            // Should the axis become scrollable later in the drag, it starts from here.
            axis->anchored = false;
            axis->translation = move;
        }
    }
    setContentOffset(dragged);
}

double ScrollView::dragAxis(DragAxis& axis, double translation, double at, double low, double high,
                            double extent) const {
    const double previous = axis.translation;
    axis.translation = translation;
    if (!axis.anchored || at != axis.placed || low != axis.low || high != axis.high) {
        axis.low = low;
        axis.high = high;
        const double past = at < low ? low - at : at > high ? at - high : 0;
        const double unresisted = rubberBandDistance(past, extent);
        if (!std::isfinite(unresisted)) {
            // Further out than a finger could pull it (a glide ran it there): it comes in with
            // the finger one to one, and goes no further out, until the curve reaches it.
            const double next = at - (translation - previous);
            axis.anchored = false;
            axis.placed = at < low ? std::max(next, at) : std::min(next, at);
            return axis.placed;
        }
        axis.finger = at < low ? low - unresisted : at > high ? high + unresisted : at;
        axis.anchor = previous;
        axis.anchored = true;
    }
    // The content moves against the finger.
    const double finger = axis.finger - (translation - axis.anchor);
    double next = finger;
    if (finger < low) {
        next = low - rubberBandOffset(low - finger, extent);
    } else if (finger > high) {
        next = high + rubberBandOffset(finger - high, extent);
    }
    axis.placed = next;
    return next;
}

Point ScrollView::restingOffset(Point offset, Point velocity) const {
    const Point minimum = minimumContentOffset();
    const Point maximum = maximumContentOffset();
    if (pagingEnabled_) {
        const Point page{pageFor(offset.x, dragStart_.x, velocity.x, bounds().width),
                         pageFor(offset.y, dragStart_.y, velocity.y, bounds().height)};
        return {std::clamp(page.x, minimum.x, maximum.x), std::clamp(page.y, minimum.y, maximum.y)};
    }
    // Where a glide stops: it covers (|v| − restingSpeed) / k, or nothing when slower.
    auto glide = [](double at, double speed, double low, double high) {
        if (at < low || at > high) return std::clamp(at, low, high);
        if (std::abs(speed) <= restingSpeed()) return at;
        const double reach = (std::abs(speed) - restingSpeed()) / glideDamping();
        return std::clamp(at + (speed > 0 ? reach : -reach), low, high);
    };
    return {glide(offset.x, velocity.x, minimum.x, maximum.x),
            glide(offset.y, velocity.y, minimum.y, maximum.y)};
}

void ScrollView::endDragging(Point velocity) {
    auto me = self();
    const Point released = contentOffset();
    const Point natural = restingOffset(released, velocity);
    Point target = natural;
    if (auto delegate = this->delegate()) {
        delegate->scrollViewWillEndDragging(me, velocity, &target);
    }
    dragging_ = false;
    const Point minimum = minimumContentOffset();
    const Point maximum = maximumContentOffset();
    // A target the delegate chose is settled on like a page; otherwise the content glides.
    const bool chosen = target != natural;
    motionX_ = motionFrom(released.x, chosen || pagingEnabled_ ? 0 : velocity.x, target.x,
                          minimum.x, maximum.x);
    motionY_ = motionFrom(released.y, chosen || pagingEnabled_ ? 0 : velocity.y, target.y,
                          minimum.y, maximum.y);
    using Phase = AxisMotion::Phase;
    const bool decelerates =
        motionX_.phase != Phase::Resting || motionY_.phase != Phase::Resting;
    if (auto delegate = this->delegate()) delegate->scrollViewDidEndDragging(me, decelerates);
    if (!decelerates || decelerating_) return;
    decelerating_ = true;
    Motion::shared().frameMotionBegan();
    scheduleFrame();
}

ScrollView::AxisMotion ScrollView::motionFrom(double offset, double velocity, double target,
                                              double low, double high) const {
    AxisMotion axis;
    axis.start = Motion::now();
    axis.from = offset;
    axis.target = target;
    const bool outside = offset < low || offset > high;
    if (!outside && std::abs(velocity) > restingSpeed()) {
        axis.phase = AxisMotion::Phase::Gliding;
        axis.velocity = velocity;
    } else if (target != offset) {
        axis.phase = AxisMotion::Phase::Settling;
        if (target == low && offset < low) axis.edge = AxisMotion::Edge::Low;
        if (target == high && offset > high) axis.edge = AxisMotion::Edge::High;
    }
    return axis;
}

double ScrollView::advanceAxis(AxisMotion& axis, double now, double low, double high) const {
    using Phase = AxisMotion::Phase;
    // Each pass either answers or moves on to a later phase.
    for (int pass = 0; pass < 4; ++pass) {
        const double t = now - axis.start;
        switch (axis.phase) {
            case Phase::Resting:
                return axis.from;
            case Phase::Gliding: {
                const double k = glideDamping();
                const double v = axis.velocity;
                const double speed = std::abs(v);
                const double reach = (v > 0 ? 1 : -1) * (speed - restingSpeed()) / k;
                // Into an edge before it would stop: past it when the view bounces, else held.
                const double edge = v > 0 ? high : low;
                const double toEdge = edge - axis.from;
                if (std::abs(reach) >= std::abs(toEdge)) {
                    const double crossing = -std::log(1 - toEdge * k / v) / k;
                    if (t >= crossing) {
                        const double start = axis.start + crossing;
                        const double atEdge = v - toEdge * k;
                        axis = {};
                        axis.from = edge;
                        axis.start = start;
                        if (bounces_) {
                            axis.phase = Phase::Overshooting;
                            axis.velocity = atEdge;
                            axis.target = edge;
                            axis.edge = v > 0 ? AxisMotion::Edge::High : AxisMotion::Edge::Low;
                        }
                        continue;
                    }
                } else if (t >= std::log(speed / restingSpeed()) / k) {
                    axis.from += reach;
                    axis.phase = Phase::Resting;
                    continue;
                }
                return axis.from + v * (1 - std::exp(-k * t)) / k;
            }
            case Phase::Overshooting: {
                const double v = axis.velocity;
                const double turn = std::abs(v) > kTurningSpeed
                                        ? std::log(std::abs(v) / kTurningSpeed) / kOvershootDamping
                                        : 0;
                auto at = [&](double time) {
                    return axis.from + v * (1 - std::exp(-kOvershootDamping * time)) /
                                           kOvershootDamping;
                };
                if (t < turn) return at(t);
                axis.from = at(turn);
                axis.start += turn;
                axis.velocity = 0;
                axis.phase = Phase::Settling;
                continue;
            }
            case Phase::Settling: {
                // Settling back onto an edge follows the edge (a refresh header's inset), as
                // far as where the content came from: content that more rows reach past stays.
                if (axis.edge != AxisMotion::Edge::None) {
                    axis.target = std::clamp(axis.from, low, std::max(low, high));
                }
                const double duration = decelerationDuration();
                if (t >= duration - kFrameSlack) {
                    axis.from = axis.target;
                    axis.phase = Phase::Resting;
                    continue;
                }
                return axis.from + (axis.target - axis.from) * easeOut(t / duration);
            }
        }
    }
    return axis.from;
}

void ScrollView::scheduleFrame() {
    const double now = Motion::now();
    double delay = frameInterval();
    // A timed settling ends on a frame of its own.
    for (const AxisMotion* axis : {&motionX_, &motionY_}) {
        if (axis->phase == AxisMotion::Phase::Settling) {
            const double end = axis->start + decelerationDuration() - now - kFrameSlack / 2;
            if (end > 0) delay = std::min(delay, end);
        }
    }
    std::weak_ptr<ScrollView> weak = self();
    nextFrame_ = ns::RunLoop::main().performAfterDelay(delay, [weak] {
        if (auto scrollView = weak.lock(); scrollView && scrollView->decelerating_) {
            scrollView->moveOneFrame();
        }
    });
}

void ScrollView::moveOneFrame() {
    nextFrame_.reset();
    auto me = self();
    const double now = Motion::now();
    const Point minimum = minimumContentOffset();
    const Point maximum = maximumContentOffset();
    const Point at{advanceAxis(motionX_, now, minimum.x, maximum.x),
                   advanceAxis(motionY_, now, minimum.y, maximum.y)};
    movingByFrame_ = true;
    setContentOffset(at);
    movingByFrame_ = false;
    // What was told of the move may have stopped it (a finger, an offset set from outside).
    if (!decelerating_) return;
    using Phase = AxisMotion::Phase;
    if (motionX_.phase == Phase::Resting && motionY_.phase == Phase::Resting) {
        finishDecelerating();
    } else {
        scheduleFrame();
    }
}

void ScrollView::stopFrames() {
    if (nextFrame_) {
        nextFrame_->invalidate();
        nextFrame_.reset();
    }
}

void ScrollView::touchWentDown() {
    touchCaughtMotion_ = decelerating_;
    if (!decelerating_) return;
    // The finger catches gliding content where it is; content settling onto an edge or a page
    // goes on.
    const double now = Motion::now();
    const Point minimum = minimumContentOffset();
    const Point maximum = maximumContentOffset();
    using Phase = AxisMotion::Phase;
    for (auto [axis, low, high] : {std::tuple{&motionX_, minimum.x, maximum.x},
                                   std::tuple{&motionY_, minimum.y, maximum.y}}) {
        if (axis->phase != Phase::Gliding) continue;
        const double at = advanceAxis(*axis, now, low, high);
        if (axis->phase == Phase::Gliding) {
            axis->from = at;
            axis->phase = Phase::Resting;
        }
    }
    if (motionX_.phase == Phase::Resting && motionY_.phase == Phase::Resting) {
        movingByFrame_ = true;
        setContentOffset({motionX_.from, motionY_.from});
        movingByFrame_ = false;
        finishDecelerating();
    }
}

void ScrollView::finishDecelerating() {
    stopFrames();
    motionX_ = {};
    motionY_ = {};
    if (!decelerating_) return;
    decelerating_ = false;
    Motion::shared().frameMotionEnded();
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
