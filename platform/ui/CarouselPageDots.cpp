#include "platform/ui/CarouselPageDots.h"

#include <algorithm>

namespace ui {

CarouselPageDots::CarouselPageDots(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

void CarouselPageDots::setNumberOfPages(int pages) {
    numberOfPages_ = std::max(0, pages);
    setCurrentPage(currentPage_);
}

void CarouselPageDots::setCurrentPage(int page) {
    currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
}

Size CarouselPageDots::sizeForNumberOfPages(int pages) const {
    if (pages <= 0) return {};
    return {pages * dotSize_.width + (pages - 1) * spacing_, dotSize_.height};
}

Size CarouselPageDots::sizeThatFits(Size) const {
    return sizeForNumberOfPages(numberOfPages_);
}

Rect CarouselPageDots::dotRect(int page) const {
    const Rect box = bounds();
    const Size row = sizeForNumberOfPages(numberOfPages_);
    const double x = (box.width - row.width) / 2 + page * (dotSize_.width + spacing_);
    const double y = (box.height - dotSize_.height) / 2;
    return {x, y, dotSize_.width, dotSize_.height};
}

}  // namespace ui
