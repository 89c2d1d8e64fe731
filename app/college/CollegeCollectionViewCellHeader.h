#pragma once

#include <memory>

#include "app/college/OptionView.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/CollectionReusableView.h"

// The college grid's section header: the banner across the top and the four category tiles
// below it, on grey. Taps on the banner do nothing.
class CollegeCollectionViewCellHeader : public ui::CollectionReusableView {
  public:
    explicit CollegeCollectionViewCellHeader(const ui::Rect& frame);

    const std::shared_ptr<ui::Carousel>& bannerView() const { return bannerView_; }
    const std::shared_ptr<OptionView>& optionView() const { return optionView_; }

  private:
    std::shared_ptr<ui::View> backView_;
    std::shared_ptr<ui::Carousel> bannerView_;
    std::shared_ptr<OptionView> optionView_;
};
