#include "app/home/IndustryBaseTableViewCell.h"

#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ButtonWebImage.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageViewWebImage.h"

IndustryBaseTableViewCell::IndustryBaseTableViewCell(ui::TableViewCellStyle style,
                                                     const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

std::shared_ptr<IndustryBaseTableViewCell> IndustryBaseTableViewCell::cellWithTableView(
    const std::shared_ptr<ui::TableView>& tableView) {
    auto cell = std::dynamic_pointer_cast<IndustryBaseTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<IndustryBaseTableViewCell>(ui::TableViewCellStyle::Default,
                                                           kReuseIdentifier);
        cell->build();
    }
    return cell;
}

void IndustryBaseTableViewCell::build() {
    const double W = DesignScale::W();
    const double H = DesignScale::H();
    auto content = contentView();
    auto self = shared_from_this();

    headButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    headButton_->layer().setCornerRadius(W * 15 / 375 / 2);
    headButton_->setClipsToBounds(true);
    content->addSubview(headButton_);
    headLabel_ = LabelExtend::labelWithText("", ui::Color::rgb(102, 102, 102), W * 11 / 375);
    content->addSubview(headLabel_);
    pictureView_ = std::make_shared<ui::ImageView>();
    pictureView_->layer().setCornerRadius(5);
    pictureView_->setClipsToBounds(true);
    content->addSubview(pictureView_);
    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setTextAlignment(text::Alignment::Right);
    timeLabel_->setFont(ui::Font::systemFont(W * 11 / 375));
    timeLabel_->setTextColor(ui::Color::rgb(128, 128, 128));
    content->addSubview(timeLabel_);
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setFont(ui::Font::systemFont(W * 16 / 375));
    titleLabel_->setTextColor(ui::Color::rgb(51, 51, 51));
    content->addSubview(titleLabel_);
    countLabel_ = std::make_shared<ui::Label>();
    countLabel_->setFont(ui::Font::systemFont(W * 13 / 375));
    countLabel_->setTextColor(ui::Color::rgb(151, 151, 151));
    content->addSubview(countLabel_);
    countButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    countButton_->setBackgroundImage(ui::Image::named("icon_good_normal"), ui::ControlState::Normal);
    content->addSubview(countButton_);
    auto line = std::make_shared<ui::View>();
    line->setBackgroundColor(ui::Color::rgb(229, 229, 229));
    content->addSubview(line);

    headButton_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(content).offset(W * 15 / 375);
        make.top().equalTo(content).offset(H * 16 / 667);
        make.width().equalTo(W * 15 / 375);
        make.height().equalTo(H * 15 / 667);
    });
    headLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(headButton_, ui::Attribute::Right).offset(W * 6.5 / 375);
        make.top().equalTo(headButton_);
        make.width().equalTo(W * 142 / 375);
        make.height().equalTo(H * 15 / 667);
    });
    pictureView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().equalTo(self).offset(-W * 15 / 375);
        make.top().equalTo(headLabel_, ui::Attribute::Bottom).offset(H * 9 / 667);
        make.width().equalTo(W * 60 / 375);
        make.height().equalTo(H * 60 / 667);
    });
    // The gaps to the picture are fixed points.
    timeLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().equalTo(pictureView_, ui::Attribute::Left).offset(-10);
        make.top().equalTo(headButton_);
        make.width().equalTo(W * 150 / 375);
        make.height().equalTo(H * 13 / 667);
    });
    titleLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(headButton_);
        make.right().equalTo(pictureView_, ui::Attribute::Left).offset(-W * 20 / 375);
        make.top().equalTo(headButton_, ui::Attribute::Bottom).offset(H * 9 / 667);
        make.height().equalTo(W * 50 / 375);
    });
    countButton_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(headButton_);
        make.top().equalTo(titleLabel_, ui::Attribute::Bottom).offset(H * 9 / 667);
        make.width().equalTo(W * 12 / 375);
        make.height().equalTo(H * 12.1 / 667);
    });
    countLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(countButton_, ui::Attribute::Right).offset(6);
        make.top().equalTo(titleLabel_, ui::Attribute::Bottom).offset(H * 9 / 667);
        make.width().equalTo(W * 40 / 375);
        make.height().equalTo(H * 12.1 / 667);
    });
    line->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(self);
        make.bottom().equalTo(self);
        make.width().equalTo(W);
        make.height().equalTo(0.5);
    });
}

void IndustryBaseTableViewCell::setIndustryBaseModel(const IndustryBaseModel& model) {
    titleLabel_->setText(model.news_name);
    // Without a placeholder a load clears the old picture at once.
    ui::ButtonWebImage::setImageWithURL(headButton_, model.header_img, ui::ControlState::Normal);
    pictureView_->setContentMode(ui::ContentMode::ScaleToFill);
    headLabel_->setText(model.author_name);
    timeLabel_->setText(model.publish_time);
    ui::ImageViewWebImage::setImageWithURL(pictureView_, model.thumbnail);
    countLabel_->setText(model.liked_num);
    ns::log(model.liked_num);
}
