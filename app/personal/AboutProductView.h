#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The about page's content on white: the logo, the product's name and version in the upper
// part, the company and the rights notice at the bottom. Positions follow the view's edges on
// every layout pass.
class AboutProductView : public ui::View {
  public:
    static std::shared_ptr<AboutProductView> initWithFrame(const ui::Rect& frame);

    void layoutSubviews() override;

    const std::shared_ptr<ui::ImageView>& pictureImgView() const { return pictureImgView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& editionLabel() const { return editionLabel_; }
    const std::shared_ptr<ui::Label>& companyLabel() const { return companyLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }

  private:
    void createUIInitialization();

    std::shared_ptr<ui::ImageView> pictureImgView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> editionLabel_;
    std::shared_ptr<ui::Label> companyLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
};
