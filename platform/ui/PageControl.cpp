/*
 * Keeps a page count and a current page index that stays within it, sizes the control from the
 * count, and draws one filled circle per page in a row centred in the content box, the current
 * page in its own tint.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Drawing.h"

namespace ui {

PageControl::PageControl() : PageControl(Rect{}) {}

PageControl::PageControl(const Rect& frame) : Control(frame) {}

std::shared_ptr<PageControl> PageControl::initWithFrame(const Rect& frame) {
    return std::make_shared<PageControl>(frame);
}

void PageControl::setNumberOfPages(int pages) {
    numberOfPages_ = std::max(0, pages);
    // Re-applying the current page clamps it into the new range: page 5 with 3 pages becomes 2,
    // and any page with 0 pages becomes 0.
    setCurrentPage(currentPage_);
}

void PageControl::setCurrentPage(int page) {
    // With no pages the upper bound is max(0, -1) = 0, so the page is 0 then.
    currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
}

Size PageControl::sizeForNumberOfPages(int pages) const {
    if (pages <= 0) return {0, 37};
    // Three pages give (3 - 1) × 16 + 7 = 39 points wide.
    return {(pages - 1) * dotSpacing() + dotDiameter(), 37};
}

Size PageControl::sizeThatFits(Size) const {
    return sizeForNumberOfPages(numberOfPages_);
}

void PageControl::drawContent(cairo_t* cr) const {
    if (!showsDots()) return;
    const Rect box = contentBox(*this);
    const double diameter = dotDiameter();
    const double spacing = dotSpacing();
    const double rowWidth = (numberOfPages() - 1) * spacing + diameter;
    // Half a row left of the centre, then half a dot back in, so the row's middle sits on the
    // box's middle.
    const double firstCentreX = box.midX() - rowWidth / 2 + diameter / 2;
    for (int page = 0; page < numberOfPages(); ++page) {
        cairo_new_path(cr);
        cairo_arc(cr, firstCentreX + page * spacing, box.midY(), diameter / 2, 0, 2 * M_PI);
        setSourceColor(cr, page == currentPage() ? currentPageIndicatorTintColor()
                                                        : pageIndicatorTintColor());
        cairo_fill(cr);
    }
}

}  // namespace ui
