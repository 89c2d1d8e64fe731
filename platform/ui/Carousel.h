#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/CarouselPageDots.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace ui {

class Carousel;

// Every method is optional.
class CarouselDelegate {
  public:
    virtual ~CarouselDelegate() = default;

    // A tap on the page of item `index` (0-based, in the order of the list).
    virtual void didSelectItemAtIndex(const std::shared_ptr<Carousel>&, int /*index*/) {}
    // The page at rest now shows item `index`.
    virtual void didScrollToIndex(const std::shared_ptr<Carousel>&, int /*index*/) {}
};

enum class CarouselPageControlAlignment { Center, Right };
enum class CarouselScrollDirection { Horizontal, Vertical };

// A paging banner of images by address (or bundle image names), or, in text-only mode, a
// ticker of one-line titles.
//
// Items: the image addresses, else the bundle image names, else (text-only) the titles; one
// page per item. With two or more items the pages loop endlessly (after the last comes the
// first, in both directions) and, while the carousel is in a window, advance by themselves
// every `autoScrollTimeInterval()` seconds on the main loop's clock (6.0 by default), to the
// right or upwards; a drag through the scroll view's paging moves them by hand and restarts the
// interval. One item is a static page: no scrolling, no advance, no dots. No item: the
// placeholder image alone.
//
// Only the page on show and its neighbour on each side (across the loop's seam too) are views,
// and so only their images load: a list of thousands of addresses costs what three do. Pages
// further along are made as they come into view and let go once they are no neighbour.
//
// Image pages load through ImageViewWebImage with the placeholder, so the placeholder shows
// while an image loads or when it cannot be loaded; the background is light grey. Titles given
// with images show in a strip at the bottom of each page.
//
// Page dots: 10 × 10 points, the current one in `currentPageDotColor()` (white) and the others
// in `pageDotColor()` (light grey), 10 points above the bottom edge, centred or 10 points in
// from the right edge; hidden for fewer than two items and in text-only mode.
//
// Text-only mode: one page per title showing the title after the width of three spaces,
// filling the page, in the title font and colours; no dots; clear background. (The label's
// text is the title itself, so the title is what a reader of the screen finds.)
//
// A tap on a page reports that page's item index to the delegate and to
// `clickItemOperationBlock`.
class Carousel : public View {
  public:
    explicit Carousel(const Rect& frame = {});
    ~Carousel() override;

    static std::shared_ptr<Carousel> initWithFrame(const Rect& frame);
    static std::shared_ptr<Carousel> initWithFrame(const Rect& frame,
                                                   std::weak_ptr<CarouselDelegate> delegate,
                                                   std::shared_ptr<Image> placeholderImage);
    // Pages of bundle images.
    static std::shared_ptr<Carousel> initWithFrame(const Rect& frame,
                                                   std::vector<std::string> imageNamesGroup);

    // Content. A new list starts again at its first item; the same list again changes nothing.
    const std::vector<std::string>& imageURLStringsGroup() const { return imageURLs_; }
    void setImageURLStringsGroup(std::vector<std::string> urls);
    const std::vector<std::string>& localizationImageNamesGroup() const { return imageNames_; }
    void setLocalizationImageNamesGroup(std::vector<std::string> names);
    const std::vector<std::string>& titlesGroup() const { return titles_; }
    void setTitlesGroup(std::vector<std::string> titles);
    const std::shared_ptr<Image>& placeholderImage() const { return placeholder_; }
    void setPlaceholderImage(std::shared_ptr<Image> image);
    int numberOfItems() const;

    // Behaviour
    bool autoScroll() const { return autoScroll_; }
    void setAutoScroll(bool autoScroll);
    double autoScrollTimeInterval() const { return autoScrollInterval_; }
    void setAutoScrollTimeInterval(double seconds);
    bool infiniteLoop() const { return infiniteLoop_; }
    void setInfiniteLoop(bool loop);
    CarouselScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(CarouselScrollDirection direction);
    bool onlyDisplayText() const { return onlyDisplayText_; }
    void setOnlyDisplayText(bool textOnly);

    // Look
    CarouselPageControlAlignment pageControlAlignment() const { return alignment_; }
    void setPageControlAlignment(CarouselPageControlAlignment alignment);
    bool showPageControl() const { return showPageControl_; }
    void setShowPageControl(bool show);
    const Color& currentPageDotColor() const { return dots_->currentDotColor(); }
    void setCurrentPageDotColor(const Color& color) { dots_->setCurrentDotColor(color); }
    const Color& pageDotColor() const { return dots_->dotColor(); }
    void setPageDotColor(const Color& color) { dots_->setDotColor(color); }
    const Color& titleLabelTextColor() const { return titleTextColor_; }
    void setTitleLabelTextColor(const Color& color);
    const Font& titleLabelTextFont() const { return titleFont_; }
    void setTitleLabelTextFont(const Font& font);
    const Color& titleLabelBackgroundColor() const { return titleBackground_; }
    void setTitleLabelBackgroundColor(const Color& color);
    // The strip under titles shown with images; 30 points by default.
    double titleLabelHeight() const { return titleHeight_; }
    void setTitleLabelHeight(double height);
    ContentMode bannerImageViewContentMode() const { return imageContentMode_; }
    void setBannerImageViewContentMode(ContentMode mode);

    std::shared_ptr<CarouselDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CarouselDelegate> delegate) { delegate_ = std::move(delegate); }
    // Called after the delegate with the tapped item's index.
    std::function<void(int index)> clickItemOperationBlock;
    // Called after the delegate when the page at rest shows another item.
    std::function<void(int index)> itemDidScrollOperationBlock;

    // The item the page at rest shows; 0 without items.
    int currentIndex() const;
    // Moves to the page of `index` (taken modulo the number of items).
    void scrollToIndex(int index);
    // Whether the auto-advance timer runs now.
    bool isAutoScrolling() const { return timer_ != nullptr; }

    // Parts, for layout checks and the driver.
    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<CarouselPageDots>& pageControl() const { return dots_; }
    const std::shared_ptr<ImageView>& backgroundImageView() const { return backgroundImageView_; }
    // The pages made now, in scroll order: the one on show and its neighbours (loop copies
    // included), and any other a finger has brought into view.
    std::vector<std::shared_ptr<View>> pageViews() const;

    void layoutSubviews() override;

  protected:
    void didMoveToWindow() override;

  private:
    class ScrollRelay;
    std::shared_ptr<Carousel> self();
    // From the scroll view: a finger took the pages, or they came to rest.
    void draggingBegan();
    void pagesCameToRest();
    // From the scroll view: the content moved; pages coming into view are made.
    void contentMoved();
    // Lets go of the pages for the current items and settings; they are made again as needed.
    void rebuild();
    std::shared_ptr<View> makePage(int item);
    // Pages in scroll order, loop copies included.
    int pageCount() const;
    // Makes the view of `page` when there is none yet, in its place.
    void ensurePage(int page);
    void placePage(int page, View& view) const;
    // Keeps the views of `page` and its neighbours, and no other.
    void keepPagesAround(int page);
    // A strip of the title background holding the title's label.
    std::shared_ptr<View> makeTitleStrip(const std::string& title) const;
    // The width of three spaces in the title font.
    double titleIndent() const;
    void layoutPages();
    void layoutDots();
    // Whether pages loop: two or more items and the loop on.
    bool loops() const;
    // The page (in scroll order) where `item` sits between the loop copies.
    int pageForItem(int item) const;
    int itemForPage(int page) const;
    int pageAtRest() const;
    void setOffsetForPage(int page, bool animated);
    // After the pages came to rest: a loop copy is swapped for the real page, dots follow.
    void settle();
    void advance();
    void updateTimer();
    void stopTimer();
    void pageTapped();

    std::vector<std::string> imageURLs_;
    std::vector<std::string> imageNames_;
    std::vector<std::string> titles_;
    std::shared_ptr<Image> placeholder_;
    bool autoScroll_ = true;
    double autoScrollInterval_ = 6.0;
    bool infiniteLoop_ = true;
    CarouselScrollDirection direction_ = CarouselScrollDirection::Horizontal;
    bool onlyDisplayText_ = false;
    CarouselPageControlAlignment alignment_ = CarouselPageControlAlignment::Center;
    bool showPageControl_ = true;
    Color titleTextColor_ = Color::white();
    Font titleFont_ = Font::systemFont(14);
    Color titleBackground_ = Color::black().withAlpha(0.5);
    double titleHeight_ = 30;
    ContentMode imageContentMode_ = ContentMode::ScaleToFill;
    std::weak_ptr<CarouselDelegate> delegate_;

    std::shared_ptr<ImageView> backgroundImageView_;
    std::shared_ptr<ScrollView> scrollView_;
    // The scroll view's delegate, owned here (the scroll view holds it weakly).
    std::shared_ptr<ScrollViewDelegate> scrollRelay_;
    std::shared_ptr<CarouselPageDots> dots_;
    // The pages made, by their place in scroll order.
    std::map<int, std::shared_ptr<View>> pages_;
    int currentItem_ = 0;
    // The page size the pages were last placed for.
    Size laidOutSize_;
    std::shared_ptr<ns::Timer> timer_;
};

}  // namespace ui
