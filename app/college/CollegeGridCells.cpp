#include "app/college/CollegeGridCells.h"

#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/ImageViewWebImage.h"

TitleCollectionViewCell::TitleCollectionViewCell(const ui::Rect& frame)
    : ui::CollectionViewCell(frame) {
    const double W = DesignScale::W();
    lineOneLabel_ = LabelExtend::labelWithText("", std::nullopt, 0);
    lineOneLabel_->setBackgroundColor(ThemeBlue());
    addSubview(lineOneLabel_);
    titleLabel_ = LabelExtend::labelWithText("推荐视频", ui::Color::black(), W * 16 / 375);
    addSubview(titleLabel_);
    moreLabel_ = LabelExtend::labelWithText("更多 >", ui::Color::black(), W * 14 / 375);
    moreLabel_->setTextAlignment(text::Alignment::Right);
    // The row leads nowhere more, so the label keeps its zero size; clipped, it shows nothing
    // there instead of spilling its text over the row.
    moreLabel_->setFrame({0, 0, 0, 0});
    moreLabel_->setClipsToBounds(true);
    addSubview(moreLabel_);
}

void TitleCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    const double W = DesignScale::W();
    const double H = DesignScale::H();
    const double barHeight = H * 20 / 667;
    const double top = (bounds().height - barHeight) / 2;
    lineOneLabel_->setFrame({14, top, W * 3 / 375, barHeight});
    titleLabel_->setFrame({14 + W * 3 / 375 + W * 5 / 375, top, W * 250 / 375, barHeight});
}

CollegeCollectionViewCell::CollegeCollectionViewCell(const ui::Rect& frame)
    : ui::CollectionViewCell(frame) {
    const double W = DesignScale::W();
    AvPlayerImage_ = std::make_shared<ui::ImageView>();
    AvPlayerImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
    AvPlayerImage_->layer().setCornerRadius(5.0);
    AvPlayerImage_->setClipsToBounds(true);
    addSubview(AvPlayerImage_);
    titleLabel_ = LabelExtend::labelWithText("", ui::Color::black(), W * 14 / 375);
    addSubview(titleLabel_);
    detailsLabel_ = LabelExtend::labelWithText("", ui::Color::rgb(128, 128, 128), W * 12 / 375);
    detailsLabel_->setNumberOfLines(1);
    addSubview(detailsLabel_);
}

void CollegeCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    const double H = DesignScale::H();
    const double width = bounds().width;
    AvPlayerImage_->setFrame({7, 0, width - 14, H * 100 / 667});
    titleLabel_->setFrame(
        {14, AvPlayerImage_->frame().maxY() + H * 7 / 667, width - 28, H * 16 / 667});
    detailsLabel_->setFrame(
        {14, titleLabel_->frame().maxY() + H * 2 / 667, width - 28, H * 16 / 667});
}

void CollegeCollectionViewCell::setModel(const VideoModel& model) {
    ui::ImageViewWebImage::setImageWithURL(AvPlayerImage_, model.video_img);
    titleLabel_->setText(model.video_name);
    detailsLabel_->setText(model.introduction);
}
