#pragma once

#include <memory>

#include "platform/ui/Control.h"

namespace ui {

// A row of dots, one per page, the current one highlighted; the renderer draws them centred.
class PageControl : public Control {
  public:
    PageControl();
    explicit PageControl(const Rect& frame);
    static std::shared_ptr<PageControl> initWithFrame(const Rect& frame);

    int numberOfPages() const { return numberOfPages_; }
    // The current page stays within the pages.
    void setNumberOfPages(int pages);
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides) { hidesForSinglePage_ = hides; }
    // Whether any dot is drawn.
    bool showsDots() const { return numberOfPages_ > (hidesForSinglePage_ ? 1 : 0); }

    const Color& pageIndicatorTintColor() const { return pageIndicatorTintColor_; }
    void setPageIndicatorTintColor(const Color& color) { pageIndicatorTintColor_ = color; }
    const Color& currentPageIndicatorTintColor() const { return currentPageIndicatorTintColor_; }
    void setCurrentPageIndicatorTintColor(const Color& color) {
        currentPageIndicatorTintColor_ = color;
    }

    // Dots of 7 points, 16 points apart, in a strip 37 points high.
    static constexpr double dotDiameter() { return 7; }
    static constexpr double dotSpacing() { return 16; }
    Size sizeForNumberOfPages(int pages) const;
    Size sizeThatFits(Size size) const override;
    // The dots, centred.
    void drawContent(cairo_t* cr) const override;


  private:
    int numberOfPages_ = 0;
    int currentPage_ = 0;
    bool hidesForSinglePage_ = false;
    Color pageIndicatorTintColor_ = Color::white().withAlpha(0.2);
    Color currentPageIndicatorTintColor_ = Color::white();
};

}  // namespace ui
