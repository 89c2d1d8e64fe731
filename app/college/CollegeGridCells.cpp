/*
 * Builds the two kinds of college grid cell. The title row makes its labels in the constructor and
 * places them in layoutSubviews. The course tile lays out a cover over two text lines and takes
 * its content from a VideoModel through setModel.
 */
#include "app/college/CollegeGridCells.h"

#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/ImageViewWebImage.h"

namespace {

using S = DesignScale;

}  // namespace

TitleCollectionViewCell::TitleCollectionViewCell(const ui::Rect& frame)
    : ui::CollectionViewCell(frame) {
    // An empty label filled with the theme blue serves as the marker bar.
    lineOneLabel_ = LabelExtend::labelWithText("", std::nullopt, 0);
    lineOneLabel_->setBackgroundColor(ThemeBlue());
    addSubview(lineOneLabel_);
    titleLabel_ = LabelExtend::labelWithText("推荐视频", ui::Color::black(), S::x(16));
    addSubview(titleLabel_);
    moreLabel_ = LabelExtend::labelWithText("更多 >", ui::Color::black(), S::x(14));
    moreLabel_->setTextAlignment(text::Alignment::Right);
    // The row leads nowhere more, so the label keeps its zero size; clipped, it shows nothing
    // there instead of spilling its text over the row.
    moreLabel_->setFrame({0, 0, 0, 0});
    moreLabel_->setClipsToBounds(true);
    addSubview(moreLabel_);
}

void TitleCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    const double barHeight = S::y(20);
    // The bar and the title share one top, which centres both on the cell's height.
    const double top = (bounds().height - barHeight) / 2;
    lineOneLabel_->setFrame({14, top, S::x(3), barHeight});
    // The title starts 5 units to the right of the 3-wide bar that begins at x 14.
    titleLabel_->setFrame({14 + S::x(3) + S::x(5), top, S::x(250), barHeight});
}

CollegeCollectionViewCell::CollegeCollectionViewCell(const ui::Rect& frame)
    : ui::CollectionViewCell(frame) {
    AvPlayerImage_ = std::make_shared<ui::ImageView>();
    AvPlayerImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
    AvPlayerImage_->layer().setCornerRadius(5.0);
    AvPlayerImage_->setClipsToBounds(true);
    addSubview(AvPlayerImage_);
    titleLabel_ = LabelExtend::labelWithText("", ui::Color::black(), S::x(14));
    addSubview(titleLabel_);
    detailsLabel_ = LabelExtend::labelWithText("", ui::Color::rgb(128, 128, 128), S::x(12));
    detailsLabel_->setNumberOfLines(1);
    addSubview(detailsLabel_);
}

void CollegeCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    const double width = bounds().width;
    // The cover is inset 7 points on each side and the texts 14; in a 187.5-wide tile the cover is
    // 173.5 wide and the labels 159.5.
    AvPlayerImage_->setFrame({7, 0, width - 14, S::y(100)});
    titleLabel_->setFrame(
        {14, AvPlayerImage_->frame().maxY() + S::y(7), width - 28, S::y(16)});
    detailsLabel_->setFrame(
        {14, titleLabel_->frame().maxY() + S::y(2), width - 28, S::y(16)});
}

void CollegeCollectionViewCell::setModel(const VideoModel& model) {
    // The cover is fetched from the model's picture address, and the name and introduction fill
    // the two labels.
    ui::ImageViewWebImage::setImageWithURL(AvPlayerImage_, model.video_img);
    titleLabel_->setText(model.video_name);
    detailsLabel_->setText(model.introduction);
}
