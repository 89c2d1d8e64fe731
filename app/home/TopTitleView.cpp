/*
 * Builds a title strip in one of two modes and moves a 3-point indicator under the selected title.
 * Each setter makes one label per title through makeTitleLabel, which wires a tap to the mode's
 * click handler and runs that handler for the first title, and then adds the indicator under the
 * first label. A click selects the label, moves the indicator in a 0.2 s animation, in scrolling
 * mode scrolls the tapped title toward the middle of the screen, and passes the label's tag, its
 * index, to the delegate.
 */
#include "app/home/TopTitleView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/frame/Theme.h"
#include "app/home/ViewSGExtension.h"
#include "platform/text/TextLayout.h"

using namespace ViewSGExtension;

namespace {

// Taken off the strip's height for the labels, leaving the bottom band for the indicator.
constexpr double kIndicatorHeight = 3;
constexpr double kSelectionAnimation = 0.2;
constexpr double kScrollTitlePadding = 30;

ui::Font titleFont() {
    return ui::Font::systemFont(17);
}

}  // namespace

std::shared_ptr<TopTitleView> TopTitleView::topTitleViewWithFrame(const ui::Rect& frame) {
    return std::make_shared<TopTitleView>(frame);
}

TopTitleView::TopTitleView(const ui::Rect& frame) : ui::ScrollView(frame) {
    setBackgroundColor(ui::Color::white().withAlpha(0.9));
    setShowsHorizontalScrollIndicator(false);
    setBounces(false);
}

ui::Size TopTitleView::sizeWithText(const std::string& text, const ui::Font& font,
                                    ui::Size maxSize) {
    text::Paragraph paragraph;
    paragraph.utf8 = text;
    paragraph.font = font.textFont();
    paragraph.numberOfLines = 0;
    // An unbounded width is passed to the paragraph as 0, not as infinity.
    paragraph.maxWidth = std::isfinite(maxSize.width) ? maxSize.width : 0;
    const auto extent = text::measure(paragraph);
    // The measured extent is clamped to maxSize in each dimension.
    return {std::min(extent.width, maxSize.width), std::min(extent.height, maxSize.height)};
}

double TopTitleView::textWidth(const std::string& text) const {
    // Width is unbounded so a title is measured on its natural width; the height leaves out the
    // indicator band.
    return sizeWithText(text, titleFont(),
                        {std::numeric_limits<double>::infinity(), SG_height(*this) - kIndicatorHeight})
        .width;
}

std::shared_ptr<ui::Label> TopTitleView::makeTitleLabel(const std::string& title, long index,
                                                        const ui::Rect& frame,
                                                        ClickAction action) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setUserInteractionEnabled(true);
    label->setText(title);
    label->setTextAlignment(text::Alignment::Center);
    label->setTag(static_cast<int>(index));
    label->setHighlightedTextColor(ThemeBlue());
    // The tag set above is what tellDelegate reports; allTitleLabel_ keeps the labels of every
    // setter call in creation order.
    allTitleLabel_.push_back(label);
    auto tap = ui::TapGestureRecognizer::initWithTarget(weak_from_this(), action);
    label->addGestureRecognizer(tap);
    // The first title starts selected.
    if (index == 0) (this->*action)(tap);
    addSubview(label);
    return label;
}

void TopTitleView::setStaticTitleArr(const std::vector<std::string>& titles) {
    staticTitleArr_ = titles;
    const double width = SG_width(*this);
    const double height = SG_height(*this);
    // Example: a 375-point strip with 5 titles gives labels 75 wide, the third starting at x 150.
    const double n = static_cast<double>(titles.size());
    for (size_t i = 0; i < titles.size(); ++i) {
        // Each pass overwrites this, so it ends holding the last label made.
        staticTitleLabel_ = makeTitleLabel(
            titles[i], static_cast<long>(i),
            {width / n * static_cast<double>(i), 0, width / n, height - kIndicatorHeight},
            &TopTitleView::staticTitleClick);
    }
    addIndicator();
}

void TopTitleView::setScrollTitleArr(const std::vector<std::string>& titles) {
    scrollTitleArr_ = titles;
    const double labelHeight = SG_height(*this) - kIndicatorHeight;
    double x = 0;
    for (size_t i = 0; i < titles.size(); ++i) {
        // Example: a title measuring 34 points gets a 64-point label, and the next starts 64
        // further right.
        const double width = textWidth(titles[i]) + kScrollTitlePadding;
        scrollTitleLabel_ = makeTitleLabel(titles[i], static_cast<long>(i),
                                           {x, 0, width, labelHeight},
                                           &TopTitleView::scrollTitleClick);
        x += width;
    }
    // When titles is not empty, the last subview here is the label just added, since the indicator
    // is added afterwards, so its right edge equals x.
    const double contentWidth = subviews().empty() ? 0 : SG_right(*subviews().back());
    setContentSize({contentWidth, SG_height(*this)});
    addIndicator();
}

void TopTitleView::addIndicator() {
    indicatorView_ = std::make_shared<ui::View>();
    indicatorView_->setBackgroundColor(ThemeBlue());
    setSG_height(*indicatorView_, kIndicatorHeight);
    // Sits in the bottom band left free by the labels.
    setSG_y(*indicatorView_, SG_height(*this) - kIndicatorHeight);
    addSubview(indicatorView_);
    if (allTitleLabel_.empty()) return;
    const auto& first = allTitleLabel_.front();
    // The first title selected itself before the indicator existed, so the indicator is placed
    // under it here, as wide as its text.
    setSG_width(*indicatorView_, textWidth(first->text()));
    setSG_centerX(*indicatorView_, SG_centerX(*first));
}

void TopTitleView::select(const std::shared_ptr<ui::Label>& label) {
    if (selectedTitleLabel_) {
        selectedTitleLabel_->setHighlighted(false);
        // The label losing the selection gets black text back.
        selectedTitleLabel_->setTextColor(ui::Color::black());
    }
    label->setHighlighted(true);
    selectedTitleLabel_ = label;
}

void TopTitleView::staticTitleLabelSelected(const std::shared_ptr<ui::Label>& label) {
    select(label);
    // The indicator is built after the first title selects itself; it takes its place then.
    if (!indicatorView_) return;
    ui::View::animateWithDuration(kSelectionAnimation, [&] {
        setSG_width(*indicatorView_, textWidth(label->text()));
        setSG_centerX(*indicatorView_, SG_centerX(*label));
    });
}

void TopTitleView::scrollTitleLabelSelected(const std::shared_ptr<ui::Label>& label) {
    select(label);
    if (!indicatorView_) return;
    ui::View::animateWithDuration(kSelectionAnimation, [&] {
        // Taking the 30-point padding off the label's width gives its text width, the same width
        // addIndicator gives the first title.
        setSG_width(*indicatorView_, SG_width(*label) - kScrollTitlePadding);
        setSG_centerX(*indicatorView_, SG_centerX(*label));
    });
}

void TopTitleView::scrollTitleLabelSelectedCenter(const std::shared_ptr<ui::Label>& label) {
    const double screenWidth = DesignScale::W();
    // Example: on a 375-point screen a label centred at 500 gives 312.5; with a content width of
    // 900 the cap is 525, so 312.5 stays.
    double offset = SG_centerX(*label) - screenWidth / 2;
    if (offset < 0) offset = 0;
    const double maxOffset = contentSize().width - screenWidth;
    if (offset > maxOffset) offset = maxOffset;
    setContentOffset({offset, 0}, true);
}

void TopTitleView::tellDelegate(const std::shared_ptr<ui::Label>& label) {
    if (auto delegate = delegate_SG_.lock()) {
        // The tag is the title's index from makeTitleLabel; nothing is sent once the delegate is
        // gone.
        delegate->didSelectTitleAtIndex(std::static_pointer_cast<TopTitleView>(shared_from_this()),
                                        label->tag());
    }
}

void TopTitleView::staticTitleClick(const std::shared_ptr<ui::GestureRecognizer>& tap) {
    // A tap whose view is not a label changes nothing.
    auto label = std::dynamic_pointer_cast<ui::Label>(tap->view());
    if (!label) return;
    staticTitleLabelSelected(label);
    tellDelegate(label);
}

void TopTitleView::scrollTitleClick(const std::shared_ptr<ui::GestureRecognizer>& tap) {
    auto label = std::dynamic_pointer_cast<ui::Label>(tap->view());
    if (!label) return;
    scrollTitleLabelSelected(label);
    scrollTitleLabelSelectedCenter(label);
    tellDelegate(label);
}
