/*
 * Draws a row of page dots centred in the view, filling the current page's dot with its own
 * colour, and keeps the page count and current page within range. `sizeForNumberOfPages`,
 * `dotRect` and `drawContent` all step along the row by one dot width plus `spacing_`. Because
 * they share this geometry, the fitted size, each dot's frame and what is painted always agree.
 */
#include "platform/ui/CarouselPageDots.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Drawing.h"

namespace ui {

CarouselPageDots::CarouselPageDots(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

void CarouselPageDots::setNumberOfPages(int pages) {
    // Negative counts become zero. The current page is then re-clamped, so shrinking from 5 pages
    // with page 4 current leaves page 2 current.
    numberOfPages_ = std::max(0, pages);
    setCurrentPage(currentPage_);
}

void CarouselPageDots::setCurrentPage(int page) {
    // With zero pages the upper bound is max(0, -1) = 0, so the current page is 0.
    currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
}

Size CarouselPageDots::sizeForNumberOfPages(int pages) const {
    if (pages <= 0) return {};
    // For 3 pages of 10 × 10 dots with 8 spacing: 3·10 + 2·8 = 46 wide and 10 high.
    return {pages * dotSize_.width + (pages - 1) * spacing_, dotSize_.height};
}

Size CarouselPageDots::sizeThatFits(Size) const {
    return sizeForNumberOfPages(numberOfPages_);
}

Rect CarouselPageDots::dotRect(int page) const {
    const Rect box = bounds();
    const Size row = sizeForNumberOfPages(numberOfPages_);
    // The row is centred, and each page steps one pitch right. With bounds 100 wide and a 46-wide
    // row, page 0 sits at x 27 and page 1 at 45.
    const double x = (box.width - row.width) / 2 + page * (dotSize_.width + spacing_);
    const double y = (box.height - dotSize_.height) / 2;
    return {x, y, dotSize_.width, dotSize_.height};
}

void CarouselPageDots::drawContent(cairo_t* cr) const {
    // A row of thousands of dots reaches far outside what is drawn: only the dots within the
    // clip are traced.
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(cr, &left, &top, &right, &bottom);
    const double pitch = dotSize_.width + spacing_;
    const double start = dotRect(0).x;
    int first = 0;
    int last = numberOfPages_ - 1;
    // A zero or negative pitch can't be divided by, so every dot is drawn.
    if (pitch > 0) {
        // Clip left 0 and right 40, with start 27 and pitch 18, give first = max(0, floor(-1.5)) =
        // 0 and last = ceil(0.72) = 1.
        first = std::max(0, static_cast<int>(std::floor((left - start) / pitch)));
        last = std::min(last, static_cast<int>(std::ceil((right - start) / pitch)));
    }
    for (int page = first; page <= last; ++page) {
        const Rect dot = dotRect(page);
        // Starts from an empty path so each fill covers only this dot.
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, dot.midX(), dot.midY());
        // Scales a unit circle into an ellipse that fills the dot's rect. The restore undoes the
        // scale before filling, so later drawing is unaffected.
        cairo_scale(cr, dot.width / 2, dot.height / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        setSourceColor(cr, page == currentPage_ ? currentDotColor_ : dotColor_);
        cairo_fill(cr);
    }
}

}  // namespace ui
