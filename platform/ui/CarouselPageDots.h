#pragma once

#include <memory>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace ui {

// The carousel's page dots: one round dot per page in a row, the current one in its own
// colour, drawn centred in the view's bounds. It takes no touches.
class CarouselPageDots : public View {
  public:
    explicit CarouselPageDots(const Rect& frame = {});

    int numberOfPages() const { return numberOfPages_; }
    // The current page stays within the pages.
    void setNumberOfPages(int pages);
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);

    const Color& currentDotColor() const { return currentDotColor_; }
    void setCurrentDotColor(const Color& color) { currentDotColor_ = color; }
    const Color& dotColor() const { return dotColor_; }
    void setDotColor(const Color& color) { dotColor_ = color; }
    // 10 × 10 points by default.
    Size dotSize() const { return dotSize_; }
    void setDotSize(Size size) { dotSize_ = size; }
    // Between two dots; 8 points by default.
    double spacing() const { return spacing_; }
    void setSpacing(double spacing) { spacing_ = spacing; }

    // The row of dots, for the page count.
    Size sizeForNumberOfPages(int pages) const;
    Size sizeThatFits(Size size) const override;
    // The frame of a dot in the view's own coordinates.
    Rect dotRect(int page) const;

    void drawContent(cairo_t* cr) const override;

  private:
    int numberOfPages_ = 0;
    int currentPage_ = 0;
    Color currentDotColor_ = Color::white();
    Color dotColor_ = Color::gray(2.0 / 3);
    Size dotSize_{10, 10};
    double spacing_ = 8;
};

}  // namespace ui
