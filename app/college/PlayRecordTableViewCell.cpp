#include "app/college/PlayRecordTableViewCell.h"

#include "app/college/CourseRow.h"
#include "app/frame/ImageViewExtend.h"
#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"

PlayRecordTableViewCell::PlayRecordTableViewCell(ui::TableViewCellStyle style,
                                                 const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    const double H = DesignScale::H();
    const ui::Color grey = ui::Color::rgb(128, 128, 128);
    picImage_ = std::make_shared<ui::ImageView>();
    contentView()->addSubview(picImage_);
    titleLabel_ =
        LabelExtend::labelWithText("金融大观:投资一低昂要稳住", ui::Color::black(), H * 14 / 667);
    titleLabel_->setNumberOfLines(1);
    contentView()->addSubview(titleLabel_);
    detailLabel_ =
        LabelExtend::labelWithText("近年来,资金缺口近11议人民币资金缺口近11议人民币", grey, H * 12 / 667);
    detailLabel_->setNumberOfLines(2);
    contentView()->addSubview(detailLabel_);
    timeImageView_ = ImageViewExtend::setImageWithLocal("Record");
    contentView()->addSubview(timeImageView_);
    countlabel_ = LabelExtend::labelWithText("已观看09:04", grey, H * 11 / 667);
    countlabel_->setNumberOfLines(1);
    contentView()->addSubview(countlabel_);
    for (const auto& label : {titleLabel_, detailLabel_, countlabel_})
        label->setTextAlignment(text::Alignment::Left);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void PlayRecordTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double W = DesignScale::W();
    const double H = DesignScale::H();
    const ui::Rect content = contentView()->bounds();
    const double textLeft = CourseRow::placePictureAndTitle(content, *picImage_, *titleLabel_);
    detailLabel_->setFrame({textLeft, picImage_->frame().maxY() + H * 3 / 667,
                            content.width + 6 - textLeft, H * 33 / 667});
    timeImageView_->setFrame(
        {W * 14.5 / 375, detailLabel_->frame().maxY() + H * 10 / 667, W * 11 / 375, H * 11 / 667});
    const double countLeft = timeImageView_->frame().maxX() + 3.5;
    const double countHeight = H * 15 / 667;
    countlabel_->setFrame({countLeft, timeImageView_->frame().midY() - countHeight / 2,
                           content.width - countLeft, countHeight});
}
