#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The block under the home banner: the notice ticker between a horn and a "more" arrow, a thin
// rule, the three module buttons with their captions, and a grey strip along the bottom.
class ModularView : public ui::View, public ui::CarouselDelegate {
  public:
    static std::shared_ptr<ModularView> initWithFrame(const ui::Rect& frame);

    void layoutSubviews() override;
    // A tap on a ticker line, by its index.
    void didSelectItemAtIndex(const std::shared_ptr<ui::Carousel>& carousel, int index) override;

    std::function<void(int index)> CycleBannerTapOne;

    const std::shared_ptr<ui::ImageView>& hornImageView() const { return hornImageView_; }
    const std::shared_ptr<ui::Carousel>& hornScrollView() const { return hornScrollView_; }
    const std::shared_ptr<ui::ImageView>& moreImage() const { return moreImage_; }
    const std::shared_ptr<ui::Button>& moreBtn() const { return moreBtn_; }
    const std::shared_ptr<ui::Label>& lineLabelOne() const { return lineLabelOne_; }
    const std::shared_ptr<ui::Button>& BrandIntroductionBtn() const { return modules_[0].button; }
    const std::shared_ptr<ui::Label>& BrandIntroductionLabel() const { return modules_[0].label; }
    const std::shared_ptr<ui::Button>& IndustryInformationBtn() const { return modules_[1].button; }
    const std::shared_ptr<ui::Label>& IndustryInformationLabel() const { return modules_[1].label; }
    const std::shared_ptr<ui::Button>& FinanceInstituteBtn() const { return modules_[2].button; }
    const std::shared_ptr<ui::Label>& FinanceInstituteLabel() const { return modules_[2].label; }
    const std::shared_ptr<ui::Label>& lineLabelTwo() const { return lineLabelTwo_; }

  private:
    struct Module {
        std::shared_ptr<ui::Button> button;
        std::shared_ptr<ui::Label> label;
    };
    void createUIInitialization();

    std::shared_ptr<ui::ImageView> hornImageView_;
    std::shared_ptr<ui::Carousel> hornScrollView_;
    std::shared_ptr<ui::ImageView> moreImage_;
    std::shared_ptr<ui::Button> moreBtn_;
    std::shared_ptr<ui::Label> lineLabelOne_;
    Module modules_[3];
    std::shared_ptr<ui::Label> lineLabelTwo_;
};
