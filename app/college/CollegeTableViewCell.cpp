/*
 * Builds a list row from a picture, three text labels and a bottom line, all inside the content
 * view. layoutSubviews lets CourseRow place the picture and title and stacks the introduction and
 * date below them. setModel fills the row from a VideoModel.
 */
#include "app/college/CollegeTableViewCell.h"

#include "app/college/CourseRow.h"
#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/ImageViewWebImage.h"

namespace {

using S = DesignScale;

}  // namespace

CollegeTableViewCell::CollegeTableViewCell(ui::TableViewCellStyle style,
                                           const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    const ui::Color grey = ui::Color::rgb(128, 128, 128);
    picImage_ = std::make_shared<ui::ImageView>();
    picImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
    picImage_->layer().setCornerRadius(5.0);
    picImage_->setClipsToBounds(true);
    contentView()->addSubview(picImage_);
    titleLabel_ = LabelExtend::labelWithText("", ui::Color::black(), S::y(14));
    titleLabel_->setNumberOfLines(1);
    contentView()->addSubview(titleLabel_);
    detailLabel_ = LabelExtend::labelWithText("", grey, S::y(12));
    detailLabel_->setNumberOfLines(2);
    contentView()->addSubview(detailLabel_);
    timeLabel_ = LabelExtend::labelWithText("2016-09-19", grey, S::y(11));
    timeLabel_->setNumberOfLines(1);
    contentView()->addSubview(timeLabel_);
    lineLabel_ = LabelExtend::labelWithText("", grey, S::y(11));
    lineLabel_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    contentView()->addSubview(lineLabel_);
    // Selecting the row leaves no highlight.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void CollegeTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    // placePictureAndTitle returns the x where the text column starts, and the introduction starts
    // there too.
    const double textLeft = CourseRow::placePictureAndTitle(content, *picImage_, *titleLabel_);
    detailLabel_->setFrame({textLeft, titleLabel_->frame().maxY() + S::y(3),
                            content.width - 6 - textLeft, S::y(33)});
    // The date starts 15 points right of the picture and 10 points under the introduction, and
    // runs to the right edge.
    const double timeLeft = picImage_->frame().maxX() + 15;
    timeLabel_->setFrame(
        {timeLeft, detailLabel_->frame().maxY() + 10, content.width - timeLeft, S::y(13)});
    lineLabel_->setFrame({0, bounds().height + 0.5 - 0.5, content.width, 0.5});
}

void CollegeTableViewCell::setModel(const VideoModel& model) {
    ui::ImageViewWebImage::setImageWithURL(picImage_, model.video_img);
    titleLabel_->setText(model.video_name);
    detailLabel_->setText(model.introduction);
    timeLabel_->setText(model.publish_date);
}
