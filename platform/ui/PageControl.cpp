#include "platform/ui/PageControl.h"

#include <algorithm>

namespace ui {

PageControl::PageControl() : PageControl(Rect{}) {}

PageControl::PageControl(const Rect& frame) : Control(frame) {}

std::shared_ptr<PageControl> PageControl::initWithFrame(const Rect& frame) {
    return std::make_shared<PageControl>(frame);
}

void PageControl::setNumberOfPages(int pages) {
    numberOfPages_ = std::max(0, pages);
    setCurrentPage(currentPage_);
}

void PageControl::setCurrentPage(int page) {
    currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
}

Size PageControl::sizeForNumberOfPages(int pages) const {
    if (pages <= 0) return {0, 37};
    return {(pages - 1) * dotSpacing() + dotDiameter(), 37};
}

Size PageControl::sizeThatFits(Size) const {
    return sizeForNumberOfPages(numberOfPages_);
}

}  // namespace ui
