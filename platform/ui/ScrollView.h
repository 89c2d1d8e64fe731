#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace ns {
class Timer;
}

namespace ui {

class PanGestureRecognizer;
class ScrollView;

// Every method is optional. A drag reports, in order: willBeginDragging, didScroll at every
// move, willEndDragging (with the offset the content will come to rest at, which the delegate
// may change), didEndDragging (whether the content moves on), then didScroll at every frame
// while the content glides or settles and, once it is at rest, didEndDecelerating.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;

    // After every change of the content offset, whatever made it.
    virtual void scrollViewDidScroll(const std::shared_ptr<ScrollView>&) {}
    virtual void scrollViewWillBeginDragging(const std::shared_ptr<ScrollView>&) {}
    // `velocity`: how fast the content offset was moving at release, in points per second.
    virtual void scrollViewWillEndDragging(const std::shared_ptr<ScrollView>&, Point /*velocity*/,
                                           Point* /*targetContentOffset*/) {}
    virtual void scrollViewDidEndDragging(const std::shared_ptr<ScrollView>&,
                                          bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(const std::shared_ptr<ScrollView>&) {}
};

// Followers of a scroll view besides its delegate (refresh controls riding on its content):
// held weakly, told after the delegate.
class ScrollViewObserver {
  public:
    virtual ~ScrollViewObserver() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewContentSizeDidChange(ScrollView&) {}
};

// A view whose content is larger than its bounds. The content offset is the bounds origin, so
// subviews are placed in content coordinates. An animated offset change is final when the call
// returns and drawn moving over 0.3 s (see View::animateWithDuration; recorded as a 0.3 s
// animation).
//
// A finger moves the content through the scroll view's own pan recogniser: the content follows
// the finger on each axis that can scroll, one to one between the edges. Past an edge a
// bouncing view resists (see `rubberBandOffset`): the content goes past it by less than the
// finger and less than the view's size on that axis, and comes back with the finger along the
// same curve; a view that does not bounce holds the content at the edge. On release the content
// moves on by the frame (`frameInterval()`) on the main loop's clock, the offset changing and the
// delegate and observers told at every frame:
//   - unpaged, it keeps the finger's velocity v (points per second) and decelerates at the
//     platform's normal rate r = `decelerationRate()` per millisecond, so t seconds later its
//     velocity is v·r^(1000t) and it has gone v·(1 − r^(1000t)) / k, with k = −1000·ln r; it
//     stops when its speed falls below `restingSpeed()`, having gone (|v| − restingSpeed)/k;
//   - gliding into an edge of a bouncing view, it runs past it, slows hard and springs back;
//   - released past an edge, it springs back to the edge; with paging it settles on a page
//     (the bounds' size) at most one page from where the drag began, the next one when flicked,
//     else the nearest; both over `decelerationDuration()`, easing out.
// A finger going down while the content moves stops a glide where it is (an edge's or a
// page's settling goes on), and that touch selects nothing in a list.
// The pan begins only in a direction the view can scroll, so a horizontal pager inside a
// vertical list takes the horizontal drags and the list the vertical ones. Its recogniser
// claims the touch: a button inside gets touchesCancelled when a drag begins.
class ScrollView : public View {
  public:
    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;
    static std::shared_ptr<ScrollView> initWithFrame(const Rect& frame);

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    // Extra room around the content that the user can scroll to.
    const EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset) { contentInset_ = inset; }
    Point contentOffset() const { return bounds().origin(); }
    void setContentOffset(Point offset, bool animated = false);

    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool paging) { pagingEnabled_ = paging; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    // Whether a drag moves the content on an axis where it fits in the bounds.
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalIndicator_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<ScrollViewDelegate>& delegate) { delegate_ = delegate; }

    void addScrollObserver(const std::weak_ptr<ScrollViewObserver>& observer);
    void removeScrollObserver(const ScrollViewObserver* observer);

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }
    // Whether a drag along the axis moves the content: the content is larger than the bounds
    // on it, or the view always bounces on it.
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    // How long content takes to settle onto a page or spring back to an edge.
    static constexpr double decelerationDuration() { return 0.3; }
    // The share of its velocity gliding content keeps per millisecond.
    static constexpr double decelerationRate() { return 0.998; }
    // Gliding content slower than this (points per second) is at rest.
    static constexpr double restingSpeed() { return 5; }
    static constexpr double frameInterval() { return 1.0 / 60; }
    // Whether the touch that went down last found the content moving (and stopped its glide):
    // such a touch selects no row.
    bool touchCaughtMotion() const { return touchCaughtMotion_; }
    // A release faster than this (points per second) turns the page.
    static constexpr double pageFlickVelocity() { return 500; }
    // How far past an edge a finger puts the content: a finger `distance` points past it puts
    // the content c = (1 − 1/(distance·0.55/extent + 1))·extent points past, `extent` being
    // the view's size on that axis (its height for the top and bottom edges, its width for the
    // left and right). c grows with the distance and stays under both it and the extent.
    static double rubberBandOffset(double distance, double extent);
    // The finger travel past an edge that puts the content `overshoot` points past it (the
    // inverse of `rubberBandOffset`); infinite for the whole extent or more.
    static double rubberBandDistance(double overshoot, double extent);

    // The offsets the content rests between: from -inset to content + inset - bounds, and no
    // further than the origin where the content fits.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    // A finger going down on the scroll view's visible part, moving by (dx, dy) in one step and
    // lifting, without letting time pass (so without momentum); routed from the top of the view
    // tree like any touch. The finger goes where the scroll view shows (its middle, else the
    // first point of a 5 × 5 grid over it where hit testing lands in it), so a scroll view
    // covered all over does not move.
    void userDrag(double dx, double dy);

    // An offset change moves the content: subviews constrained to views outside follow.
    void setBounds(const Rect& bounds) override;

  protected:
    // After the offset changed; tells the delegate. Subclasses (tables, grids) load what came
    // into view here.
    virtual void didScroll();

  private:
    friend class ScrollViewPan;
    // How one axis of the content moves after release.
    struct AxisMotion {
        enum class Phase { Resting, Gliding, Overshooting, Settling } phase = Phase::Resting;
        double start = 0;     // when the phase began, on the loop's clock
        double from = 0;      // the offset then
        double velocity = 0;  // points per second then
        double target = 0;    // Settling: where it comes to rest
        // Settling on an edge: which one, followed when it moves (a refresh header's inset).
        enum class Edge { None, Low, High } edge = Edge::None;
    };

    // How a drag moves one axis of the content. The finger's place is kept in unresisted
    // terms: where the content would be if it followed one to one, as it does between the
    // edges. It is worked out again from the content whenever the content was moved by anything
    // else or the edges moved (rows appended, a refresh header's inset), so the content never
    // jumps; only its way on changes.
    struct DragAxis {
        double finger = 0;       // the unresisted offset at `anchor`
        double anchor = 0;       // the pan's translation then
        double translation = 0;  // the pan's translation at the last move
        double placed = 0;       // where the last move put the content
        double low = 0;          // the edges then
        double high = 0;
        bool anchored = false;
    };

    std::shared_ptr<ScrollView> self();
    void handlePan(const std::shared_ptr<GestureRecognizer>& recognizer);
    void touchWentDown();
    void dragTo(Point translation);
    // Where the content goes on one axis for the pan's translation `translation` along it,
    // from `at`, between `low` and `high`, the view being `extent` long on that axis.
    double dragAxis(DragAxis& axis, double translation, double at, double low, double high,
                    double extent) const;
    void endDragging(Point velocity);
    void finishDecelerating();
    Point restingOffset(Point offset, Point velocity) const;
    // Starts the motion of one axis from `offset` with `velocity` towards a rest at `target`
    // (the edges of [low, high]).
    AxisMotion motionFrom(double offset, double velocity, double target, double low,
                          double high) const;
    // Where the axis is at `now`, moving its phases on; Resting once it arrived.
    double advanceAxis(AxisMotion& axis, double now, double low, double high) const;
    void scheduleFrame();
    void moveOneFrame();
    void stopFrames();
    void notifyObservers(void (ScrollViewObserver::*event)(ScrollView&));

    Size contentSize_;
    EdgeInsets contentInset_;
    bool pagingEnabled_ = false;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool alwaysBounceHorizontal_ = false;
    bool alwaysBounceVertical_ = false;
    bool showsHorizontalIndicator_ = true;
    bool showsVerticalIndicator_ = true;
    bool dragging_ = false;
    bool decelerating_ = false;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    Point dragStart_;
    DragAxis dragX_;
    DragAxis dragY_;
    AxisMotion motionX_;
    AxisMotion motionY_;
    bool touchCaughtMotion_ = false;
    // The offset is being set by the motion's own frame (any other setting stops the motion).
    bool movingByFrame_ = false;
    std::shared_ptr<ns::Timer> nextFrame_;
    std::vector<std::weak_ptr<ScrollViewObserver>> observers_;
};

}  // namespace ui
