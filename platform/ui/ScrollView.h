#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class ScrollView;

// Every method is optional.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;

    // After every change of the content offset, whatever made it.
    virtual void scrollViewDidScroll(const std::shared_ptr<ScrollView>&) {}
    virtual void scrollViewWillBeginDragging(const std::shared_ptr<ScrollView>&) {}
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
// subviews are placed in content coordinates. Movement ends at once: an animated offset change
// is final when the call returns (and recorded as a 0.3 s animation).
class ScrollView : public View {
  public:
    ScrollView();
    explicit ScrollView(const Rect& frame);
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
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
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

    // The offsets the content rests between: from -inset to content + inset - bounds, and no
    // further than the origin where the content fits.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    // A finger moving by (dx, dy) over the content and lifting, released with momentum: the
    // content follows the finger (the offset moves by -dx, -dy), within the resting range
    // unless the view bounces, and only on an axis that can scroll. Then the content comes to
    // rest: inside the range, on the nearest page when paging (a page is the bounds' size).
    // Delegate calls: willBeginDragging, didScroll, didEndDragging(true), didScroll when the
    // rest differs, didEndDecelerating.
    void userDrag(double dx, double dy);

    // An offset change moves the content: subviews constrained to views outside follow.
    void setBounds(const Rect& bounds) override;

  protected:
    // After the offset changed; tells the delegate. Subclasses (tables, grids) load what came
    // into view here.
    virtual void didScroll();

  private:
    std::shared_ptr<ScrollView> self();
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    Point restingOffset(Point offset) const;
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
    std::vector<std::weak_ptr<ScrollViewObserver>> observers_;
};

}  // namespace ui
