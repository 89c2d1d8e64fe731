/*
 * Builds a played-course row from a picture, a one-line title, a two-line summary, a clock icon
 * and a watched-time label, the texts fixed at construction. layoutSubviews uses the shared
 * course-row placement for picture and title, then stacks the summary under the picture and the
 * clock row under the summary.
 */
#include "app/college/PlayRecordTableViewCell.h"

#include "app/college/CourseRow.h"
#include "app/frame/ImageViewExtend.h"
#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"

namespace {

using S = DesignScale;

}  // namespace

PlayRecordTableViewCell::PlayRecordTableViewCell(ui::TableViewCellStyle style,
                                                 const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    const ui::Color grey = ui::Color::rgb(128, 128, 128);
    picImage_ = std::make_shared<ui::ImageView>();
    contentView()->addSubview(picImage_);
    titleLabel_ =
        LabelExtend::labelWithText("金融大观:投资一低昂要稳住", ui::Color::black(), S::y(14));
    titleLabel_->setNumberOfLines(1);
    contentView()->addSubview(titleLabel_);
    detailLabel_ =
        LabelExtend::labelWithText("近年来,资金缺口近11议人民币资金缺口近11议人民币", grey, S::y(12));
    detailLabel_->setNumberOfLines(2);
    contentView()->addSubview(detailLabel_);
    timeImageView_ = ImageViewExtend::setImageWithLocal("Record");
    contentView()->addSubview(timeImageView_);
    countLabel_ = LabelExtend::labelWithText("已观看09:04", grey, S::y(11));
    countLabel_->setNumberOfLines(1);
    contentView()->addSubview(countLabel_);
    for (const auto& label : {titleLabel_, detailLabel_, countLabel_})
        label->setTextAlignment(text::Alignment::Left);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void PlayRecordTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    const double textLeft = CourseRow::placePictureAndTitle(content, *picImage_, *titleLabel_);
    // The summary starts at the title's left edge but below the picture, and like the title
    // reaches 6 past the content's right edge.
    detailLabel_->setFrame({textLeft, picImage_->frame().maxY() + S::y(3),
                            content.width + 6 - textLeft, S::y(33)});
    // The clock goes back to the picture's left inset of 14.5.
    timeImageView_->setFrame(
        {S::x(14.5), detailLabel_->frame().maxY() + S::y(10), S::x(11), S::y(11)});
    const double countLeft = timeImageView_->frame().maxX() + 3.5;
    const double countHeight = S::y(15);
    // The count label is centred vertically on the clock icon and runs to the content's right
    // edge.
    countLabel_->setFrame({countLeft, timeImageView_->frame().midY() - countHeight / 2,
                           content.width - countLeft, countHeight});
}
