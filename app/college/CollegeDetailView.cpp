#include "app/college/CollegeDetailView.h"

#include "app/frame/ImageViewExtend.h"
#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"

CollegeDetailView::CollegeDetailView(const ui::Rect& frame) : ui::View(frame) {
    const double H = DesignScale::H();
    const ui::Color grey = ui::Color::rgb(128, 128, 128);
    thumbsUpBtn_ = std::make_shared<ui::Button>();
    thumbsUpBtn_->setBackgroundColor(ui::Color::white());
    addSubview(thumbsUpBtn_);
    thumbsUpImage_ = ImageViewExtend::setImageWithLocal("icon_good_normal");
    thumbsUpBtn_->addSubview(thumbsUpImage_);
    thumbsUpLabel_ = LabelExtend::labelWithText("点赞", grey, H * 13 / 667);
    thumbsUpBtn_->addSubview(thumbsUpLabel_);
    cacheBtn_ = std::make_shared<ui::Button>();
    cacheBtn_->setBackgroundColor(ui::Color::white());
    addSubview(cacheBtn_);
    cacheIMage_ = ImageViewExtend::setImageWithLocal("btn_download");
    cacheBtn_->addSubview(cacheIMage_);
    cacheLabel_ = LabelExtend::labelWithText("缓存", grey, H * 13 / 667);
    cacheBtn_->addSubview(cacheLabel_);
    for (auto* line : {&lineLabelOne_, &lineLabelTwo_}) {
        *line = LabelExtend::labelWithText("", grey, H * 13 / 667);
        (*line)->setBackgroundColor(ui::Color::rgb(229, 229, 229));
        addSubview(*line);
    }
}

void CollegeDetailView::layoutSubviews() {
    ui::View::layoutSubviews();
    const double W = DesignScale::W();
    const double H = DesignScale::H();
    const ui::Rect box = bounds();
    const double half = W / 2 - 1;
    const double height = H * 49 / 667;
    thumbsUpBtn_->setFrame({0, 0, half, height});
    cacheBtn_->setFrame({box.width - half, 0, half, height});
    // Within each half: the icon centred on the half, the word centred on the icon.
    const auto placeIn = [&](const std::shared_ptr<ui::ImageView>& icon, double iconW,
                             double iconH, const std::shared_ptr<ui::Label>& word) {
        icon->setFrame({W * 66.5 / 375, (height - iconH) / 2, iconW, iconH});
        const double wordH = H * 18.5 / 667;
        word->setFrame({W * 96.5 / 375, icon->frame().y + (iconH - wordH) / 2, W * 40 / 375, wordH});
    };
    placeIn(thumbsUpImage_, W * 19.5 / 375, H * 20 / 667, thumbsUpLabel_);
    placeIn(cacheIMage_, W * 20 / 375, H * 20.5 / 667, cacheLabel_);
    const double dividerH = H * 30 / 667;
    lineLabelOne_->setFrame({(box.width - 0.5) / 2, (box.height - dividerH) / 2, 0.5, dividerH});
    lineLabelTwo_->setFrame({0, box.height - 0.5 - 0.5, W, 0.5});
}
