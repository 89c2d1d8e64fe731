/*
 * Shows a row or column of pages in a paging scroll view and makes a view only for the pages near
 * the one on show. Pages are kept in `pages_`, keyed by their place in scroll order. When looping,
 * page 0 copies the last item and page count+1 copies the first. ScrollRelay turns scroll view
 * events into draggingBegan, contentMoved and pagesCameToRest. After any move, settle() swaps a
 * loop copy for its real page and reports the new item. The repeating timer calls advance(), and
 * each setter ends in rebuild() or layoutDots() so the pages and dots follow the new settings.
 */
#include "platform/ui/Carousel.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageViewWebImage.h"

namespace ui {

namespace {

// Gap, in points, between the dots and the bottom edge, and the right edge when right-aligned.
constexpr double kDotInset = 10;
const Color kLightGray = Color::gray(2.0 / 3);
// Text pages and title strips start after three spaces.
constexpr const char* kTitleIndent = "   ";
// Marks title strip views, so that placePage can find them with viewWithTag.
constexpr int kTitleStripTag = 0x7469746c;

// True modulo, never negative for count > 0. For example, wrapped(-1, 3) = ((-1 % 3) + 3) % 3 = 2.
// With no items the result is 0.
int wrapped(int index, int count) {
    return count > 0 ? ((index % count) + count) % count : 0;
}

}  // namespace

// Passes the scroll view's reports on to the carousel that owns both.
class Carousel::ScrollRelay : public ScrollViewDelegate {
  public:
    // A raw pointer back to the carousel, which owns this relay through `scrollRelay_`.
    explicit ScrollRelay(Carousel* owner) : owner_(owner) {}

    void scrollViewWillBeginDragging(const std::shared_ptr<ScrollView>&) override {
        owner_->draggingBegan();
    }
    // A drag that ends without deceleration has already come to rest. Otherwise the rest is
    // reported by scrollViewDidEndDecelerating.
    void scrollViewDidEndDragging(const std::shared_ptr<ScrollView>&, bool decelerate) override {
        if (!decelerate) owner_->pagesCameToRest();
    }
    void scrollViewDidEndDecelerating(const std::shared_ptr<ScrollView>&) override {
        owner_->pagesCameToRest();
    }
    void scrollViewDidScroll(const std::shared_ptr<ScrollView>&) override {
        owner_->contentMoved();
    }

  private:
    Carousel* owner_;
};

Carousel::Carousel(const Rect& frame) : View(frame) {
    setBackgroundColor(kLightGray);
    setClipsToBounds(true);
    // Added first, so it lies under the scroll view and the dots.
    backgroundImageView_ = std::make_shared<ImageView>();
    addSubview(backgroundImageView_);

    scrollView_ = std::make_shared<ScrollView>();
    scrollView_->setPagingEnabled(true);
    scrollView_->setClipsToBounds(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    // Stays off until rebuild() finds two or more items.
    scrollView_->setScrollEnabled(false);
    scrollRelay_ = std::make_shared<ScrollRelay>(this);
    scrollView_->setDelegate(scrollRelay_);
    addSubview(scrollView_);

    dots_ = std::make_shared<CarouselPageDots>();
    dots_->setHidden(true);
    addSubview(dots_);

    // The recogniser belongs to this view, so its block never outlives it.
    auto tap = std::make_shared<TapGestureRecognizer>(
        [this](const std::shared_ptr<GestureRecognizer>&) { pageTapped(); });
    addGestureRecognizer(tap);
    // Places the parts for the initial frame. There are no items yet, so no page is made.
    layoutPages();
}

// Invalidates a running timer so it fires no more.
Carousel::~Carousel() {
    stopTimer();
}

std::shared_ptr<Carousel> Carousel::initWithFrame(const Rect& frame) {
    return std::make_shared<Carousel>(frame);
}

std::shared_ptr<Carousel> Carousel::initWithFrame(const Rect& frame,
                                                  std::weak_ptr<CarouselDelegate> delegate,
                                                  std::shared_ptr<Image> placeholderImage) {
    auto carousel = std::make_shared<Carousel>(frame);
    carousel->setDelegate(std::move(delegate));
    carousel->setPlaceholderImage(std::move(placeholderImage));
    return carousel;
}

std::shared_ptr<Carousel> Carousel::initWithFrame(const Rect& frame,
                                                  std::vector<std::string> imageNamesGroup) {
    auto carousel = std::make_shared<Carousel>(frame);
    carousel->setLocalizationImageNamesGroup(std::move(imageNamesGroup));
    return carousel;
}

// Only works while a shared_ptr owns the carousel, as the initWithFrame factories arrange.
std::shared_ptr<Carousel> Carousel::self() {
    return std::static_pointer_cast<Carousel>(shared_from_this());
}

// Content

void Carousel::setImageURLStringsGroup(std::vector<std::string> urls) {
    // A grid that supplies its header again hands over the same list: nothing moves.
    if (urls == imageURLs_) return;
    imageURLs_ = std::move(urls);
    currentItem_ = 0;
    rebuild();
}

void Carousel::setLocalizationImageNamesGroup(std::vector<std::string> names) {
    if (names == imageNames_) return;
    imageNames_ = std::move(names);
    currentItem_ = 0;
    rebuild();
}

// Titles are the items only in text-only mode, so only there does a new list start from the first
// item. With images, titles only fill the strips.
void Carousel::setTitlesGroup(std::vector<std::string> titles) {
    if (titles == titles_) return;
    titles_ = std::move(titles);
    if (onlyDisplayText_) currentItem_ = 0;
    rebuild();
}

// The placeholder goes to the background view and to every page load, so rebuild() remakes the
// pages with it.
void Carousel::setPlaceholderImage(std::shared_ptr<Image> image) {
    placeholder_ = std::move(image);
    backgroundImageView_->setImage(placeholder_);
    rebuild();
}

// Text-only mode counts the titles. Otherwise the addresses win over the names when any are set: 3
// addresses and 5 names give 3 items.
int Carousel::numberOfItems() const {
    if (onlyDisplayText_) return static_cast<int>(titles_.size());
    if (!imageURLs_.empty()) return static_cast<int>(imageURLs_.size());
    return static_cast<int>(imageNames_.size());
}

// Behaviour

void Carousel::setAutoScroll(bool autoScroll) {
    autoScroll_ = autoScroll;
    updateTimer();
}

void Carousel::setAutoScrollTimeInterval(double seconds) {
    // Intervals below 0.1 s are raised to 0.1 s. The timer is stopped first because updateTimer()
    // keeps an existing timer, so this is how a running one picks up the new interval.
    autoScrollInterval_ = std::max(0.1, seconds);
    stopTimer();
    updateTimer();
}

void Carousel::setInfiniteLoop(bool loop) {
    infiniteLoop_ = loop;
    rebuild();
}

void Carousel::setScrollDirection(CarouselScrollDirection direction) {
    direction_ = direction;
    rebuild();
}

void Carousel::setOnlyDisplayText(bool textOnly) {
    onlyDisplayText_ = textOnly;
    currentItem_ = 0;
    setBackgroundColor(textOnly ? Color::clear() : kLightGray);
    rebuild();
}

// Look

void Carousel::setPageControlAlignment(CarouselPageControlAlignment alignment) {
    alignment_ = alignment;
    layoutDots();
}

void Carousel::setShowPageControl(bool show) {
    showPageControl_ = show;
    layoutDots();
}

void Carousel::setTitleLabelTextColor(const Color& color) {
    titleTextColor_ = color;
    rebuild();
}

void Carousel::setTitleLabelTextFont(const Font& font) {
    titleFont_ = font;
    rebuild();
}

void Carousel::setTitleLabelBackgroundColor(const Color& color) {
    titleBackground_ = color;
    rebuild();
}

void Carousel::setTitleLabelHeight(double height) {
    titleHeight_ = std::max(0.0, height);
    rebuild();
}

void Carousel::setBannerImageViewContentMode(ContentMode mode) {
    imageContentMode_ = mode;
    backgroundImageView_->setContentMode(mode);
    rebuild();
}

// Pages

bool Carousel::loops() const {
    // A single item never loops, so it gets no copies and no scrolling.
    return infiniteLoop_ && numberOfItems() > 1;
}

int Carousel::pageForItem(int item) const {
    // When looping, item 0 sits at page 1 because page 0 is the copy of the last item.
    return loops() ? item + 1 : item;
}

int Carousel::itemForPage(int page) const {
    const int count = numberOfItems();
    // For 3 looping items, page 0 maps to 2, page 4 to 0 and page 2 to 1. Without the loop the
    // page is clamped into 0..count-1.
    return loops() ? wrapped(page - 1, count) : std::clamp(page, 0, std::max(0, count - 1));
}

// The label is the strip's only subview; placePage relies on this when it sizes
// `subviews().front()`. The label has no frame until placePage sets one.
std::shared_ptr<View> Carousel::makeTitleStrip(const std::string& title) const {
    auto strip = std::make_shared<View>();
    strip->setBackgroundColor(titleBackground_);
    strip->setTag(kTitleStripTag);
    auto label = std::make_shared<Label>();
    label->setText(title);
    label->setFont(titleFont_);
    label->setTextColor(titleTextColor_);
    label->setNumberOfLines(1);
    strip->addSubview(label);
    return strip;
}

// `item` must be a valid index into the list in use. A text-only page is the bare strip. An image
// page gets a strip only when a title exists at the same index.
std::shared_ptr<View> Carousel::makePage(int item) {
    const auto index = static_cast<size_t>(item);
    if (onlyDisplayText_) return makeTitleStrip(titles_[index]);
    auto imageView = std::make_shared<ImageView>();
    imageView->setContentMode(imageContentMode_);
    imageView->setClipsToBounds(true);
    if (!imageURLs_.empty()) {
        ImageViewWebImage::setImageWithURL(imageView, imageURLs_[index], placeholder_);
    } else {
        imageView->setImage(Image::named(imageNames_[index]));
    }
    if (index < titles_.size()) imageView->addSubview(makeTitleStrip(titles_[index]));
    return imageView;
}

// Drops every page and wraps the current item into the new count, so item 4 of a list now holding
// 3 becomes item 1. Setting `laidOutSize_` to a size no view has makes layoutPages() place
// everything again and make the pages around the current one, even when the bounds are unchanged.
void Carousel::rebuild() {
    for (const auto& [page, view] : pages_)
        view->removeFromSuperview();
    pages_.clear();
    const int count = numberOfItems();
    currentItem_ = wrapped(currentItem_, count);
    scrollView_->setScrollEnabled(count > 1);
    // The placeholder background shows only when there are no items and text-only mode is off.
    backgroundImageView_->setHidden(count > 0 || onlyDisplayText_);
    dots_->setNumberOfPages(count);
    dots_->setCurrentPage(currentItem_);
    laidOutSize_ = {-1, -1};
    layoutPages();
    updateTimer();
}

int Carousel::pageCount() const {
    const int count = numberOfItems();
    // Two extra pages hold the loop copies: 3 items give 5 pages.
    return loops() ? count + 2 : count;
}

std::vector<std::shared_ptr<View>> Carousel::pageViews() const {
    std::vector<std::shared_ptr<View>> views;
    for (const auto& [page, view] : pages_)
        views.push_back(view);
    return views;
}

// A page sits at `page` times the page length along the scroll axis. Its title strip is the page
// itself in text-only mode, so it fills the page. Otherwise the strip is the bottom `titleHeight_`
// of the page.
void Carousel::placePage(int page, View& view) const {
    const Rect box{0, 0, bounds().width, bounds().height};
    const double along = static_cast<double>(page);
    view.setFrame(direction_ == CarouselScrollDirection::Vertical
                      ? Rect{0, along * box.height, box.width, box.height}
                      : Rect{along * box.width, 0, box.width, box.height});
    auto strip = view.tag() == kTitleStripTag ? view.shared_from_this()
                                              : view.viewWithTag(kTitleStripTag);
    if (!strip) return;
    if (strip.get() != &view) strip->setFrame({0, box.height - titleHeight_, box.width, titleHeight_});
    // The title starts after the width of three spaces, as if they led its text.
    const Rect stripBox = strip->bounds();
    // Clamped so that the label width, stripBox.width - indent, never goes negative.
    const double indent = std::min(titleIndent(), stripBox.width);
    strip->subviews().front()->setFrame({indent, 0, stripBox.width - indent, stripBox.height});
}

void Carousel::ensurePage(int page) {
    // Pages outside 0..pageCount()-1 and pages already made are skipped.
    if (page < 0 || page >= pageCount() || pages_.contains(page)) return;
    auto view = makePage(itemForPage(page));
    placePage(page, *view);
    scrollView_->addSubview(view);
    pages_.emplace(page, std::move(view));
}

void Carousel::keepPagesAround(int page) {
    // Removes every page more than one place from `page`, then makes whichever of page-1, page and
    // page+1 are missing. Neighbours outside the range are skipped by ensurePage.
    std::erase_if(pages_, [page](const auto& entry) {
        if (std::abs(entry.first - page) <= 1) return false;
        entry.second->removeFromSuperview();
        return true;
    });
    for (int near = page - 1; near <= page + 1; ++near)
        ensurePage(near);
}

void Carousel::contentMoved() {
    // Whatever part of a page shows is made; a finger may take the content past the
    // neighbours. (An animated move only ever goes to a neighbour, which is there already.)
    const Rect box = scrollView_->bounds();
    const bool vertical = direction_ == CarouselScrollDirection::Vertical;
    const double length = vertical ? box.height : box.width;
    // No pages means no layout with items has run yet, so nothing is made until then.
    if (length <= 0 || pages_.empty()) return;
    // For example, an offset of 250 with pages 100 wide gives at = 2.5, so pages 2 and 3 are made.
    // Pages made here stay until the next keepPagesAround().
    const double at = (vertical ? box.y : box.x) / length;
    const int first = static_cast<int>(std::floor(at));
    const int last = static_cast<int>(std::ceil(at));
    for (int page = first; page <= last; ++page)
        ensurePage(page);
}

void Carousel::layoutSubviews() {
    View::layoutSubviews();
    layoutPages();
}

// The parts take the full bounds on every call. The pages, the content size and the offset are
// only redone after a size change or a rebuild().
void Carousel::layoutPages() {
    const Rect box{0, 0, bounds().width, bounds().height};
    backgroundImageView_->setFrame(box);
    scrollView_->setFrame(box);
    layoutDots();
    // Pages move only when their size changed or they were rebuilt, never under a finger.
    if (box.size() == laidOutSize_) return;
    laidOutSize_ = box.size();
    for (const auto& [page, view] : pages_)
        placePage(page, *view);
    const bool vertical = direction_ == CarouselScrollDirection::Vertical;
    const double count = static_cast<double>(pageCount());
    // For 5 pages 320 wide, the content is 1600 × height.
    scrollView_->setContentSize(vertical ? Size{box.width, count * box.height}
                                         : Size{count * box.width, box.height});
    const int page = pageForItem(currentItem_);
    // Jumps without animation to the current item's page, which also drops any leftover offset
    // from the old size.
    setOffsetForPage(page, false);
    if (numberOfItems() > 0) keepPagesAround(page);
}

// Right alignment puts the dots 10 points in from the right edge. Otherwise they are centred: with
// a width of 320 and dots 50 wide, x is 135 centred or 260 on the right.
void Carousel::layoutDots() {
    const int count = numberOfItems();
    dots_->setHidden(count < 2 || onlyDisplayText_ || !showPageControl_);
    const Size size = dots_->sizeForNumberOfPages(count);
    const Rect box = bounds();
    const double x = alignment_ == CarouselPageControlAlignment::Right
                         ? box.width - size.width - kDotInset
                         : (box.width - size.width) / 2;
    dots_->setFrame({x, box.height - size.height - kDotInset, size.width, size.height});
}

// Rounds to the nearest page and clamps it: an offset of 149 with pages 100 wide gives page 1.
// With zero length it falls back to the current item's page.
int Carousel::pageAtRest() const {
    const Rect box = scrollView_->bounds();
    const bool vertical = direction_ == CarouselScrollDirection::Vertical;
    const double length = vertical ? box.height : box.width;
    if (length <= 0) return pageForItem(currentItem_);
    const double offset = vertical ? box.y : box.x;
    return std::clamp(static_cast<int>(std::lround(offset / length)), 0,
                      std::max(0, pageCount() - 1));
}

void Carousel::setOffsetForPage(int page, bool animated) {
    const Rect box = scrollView_->bounds();
    const double along = static_cast<double>(page);
    const Point offset = direction_ == CarouselScrollDirection::Vertical
                             ? Point{0, along * box.height}
                             : Point{along * box.width, 0};
    // The call is skipped when the scroll view is already at that offset.
    if (offset == scrollView_->contentOffset()) return;
    scrollView_->setContentOffset(offset, animated);
}

// Measured again on every call, so a new title font is picked up.
double Carousel::titleIndent() const {
    text::Paragraph spaces;
    spaces.utf8 = kTitleIndent;
    spaces.font = titleFont_.textFont();
    return text::measure(spaces).width;
}

int Carousel::currentIndex() const {
    return currentItem_;
}

// The index wraps first: -1 with 4 items goes to item 3. The jump is not animated, and settle()
// then updates the pages, the dots and the reports.
void Carousel::scrollToIndex(int index) {
    const int count = numberOfItems();
    if (count == 0) return;
    setOffsetForPage(pageForItem(wrapped(index, count)), false);
    settle();
}

// With 3 looping items, resting at page 4 (the copy of item 0) jumps to page 1, and resting at
// page 0 jumps to page 3. The delegate and the block are called only when the item differs from
// the last one.
void Carousel::settle() {
    const int count = numberOfItems();
    if (count == 0) return;
    int page = pageAtRest();
    // A loop copy at either end gives way to the real page it copies.
    if (loops() && (page == 0 || page == count + 1)) {
        page = page == 0 ? count : 1;
        setOffsetForPage(page, false);
    }
    keepPagesAround(page);
    const int item = itemForPage(page);
    dots_->setCurrentPage(item);
    if (item == currentItem_) return;
    currentItem_ = item;
    // Holding a shared_ptr keeps the carousel alive while the delegate and the block run.
    auto me = self();
    if (auto delegate = delegate_.lock()) delegate->didScrollToIndex(me, item);
    if (itemDidScrollOperationBlock) itemDidScrollOperationBlock(item);
}

void Carousel::advance() {
    const int count = numberOfItems();
    if (count < 2) return;
    if (loops()) {
        // From the last item the slide starts from the copy of it before the first page: the
        // jump there shows the same item, and the slide then crosses only pages that are made.
        // (Sliding on to the copy after the last page and jumping back from it while the slide
        // is still drawn would sweep across every page between.)
        int from = pageAtRest();
        // For 3 items resting at page 3 (item 2): jump to page 0, which also shows item 2, make
        // pages 0 and 1, then slide to page 1, which shows item 0.
        if (from == count) {
            setOffsetForPage(0, false);
            keepPagesAround(0);
            from = 0;
        }
        setOffsetForPage(from + 1, true);
    } else {
        // Without the loop, the last item is followed by item 0, one slide back across the pages
        // between.
        setOffsetForPage(pageForItem(wrapped(currentItem_ + 1, count)), true);
    }
    settle();
}

// Timer: on the main loop's clock, only while in a window.

void Carousel::updateTimer() {
    // The timer runs only with auto-scroll on, two or more items and a window. An existing timer
    // is left running.
    const bool wanted = autoScroll_ && numberOfItems() > 1 && window() != nullptr;
    if (!wanted) {
        stopTimer();
        return;
    }
    if (timer_) return;
    std::weak_ptr<View> weakSelf = weak_from_this();
    // No shared_ptr owns the carousel yet, so no timer is made.
    if (weakSelf.expired()) return;
    // A repeating timer. Its block holds the carousel only weakly, so the timer never keeps it
    // alive.
    timer_ = ns::Timer::scheduledTimer(autoScrollInterval_, true, [weakSelf](ns::Timer&) {
        if (auto view = weakSelf.lock()) std::static_pointer_cast<Carousel>(view)->advance();
    });
}

void Carousel::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

// Entering a window may start the timer, and leaving one stops it.
void Carousel::didMoveToWindow() {
    View::didMoveToWindow();
    updateTimer();
}

// A finger stops the timer. pagesCameToRest() starts it again, so the interval counts from the
// rest.
void Carousel::draggingBegan() {
    stopTimer();
}

void Carousel::pagesCameToRest() {
    settle();
    updateTimer();
}

void Carousel::pageTapped() {
    if (numberOfItems() == 0) return;
    // The item comes from the page at rest, not from where the tap landed.
    const int item = itemForPage(pageAtRest());
    auto me = self();
    if (auto delegate = delegate_.lock()) delegate->didSelectItemAtIndex(me, item);
    if (clickItemOperationBlock) clickItemOperationBlock(item);
}

}  // namespace ui
