/*
 * Builds and fills the table row that shows one news article. cellWithTableView takes a dequeued
 * cell with the "industryCell" identifier, or makes a new one and calls build on it once, so only
 * new cells get their subviews and constraints. setIndustryBaseModel then writes a record's texts
 * and starts loading its two pictures. The layout uses constraints in design-scaled units (S::x
 * and S::y). It is anchored on the round head button at the top left and the 60-unit picture at
 * the right edge.
 */
#include "app/home/IndustryBaseTableViewCell.h"

#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ButtonWebImage.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageViewWebImage.h"

namespace {

using S = DesignScale;

}  // namespace

IndustryBaseTableViewCell::IndustryBaseTableViewCell(ui::TableViewCellStyle style,
                                                     const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    // Rows show no highlight when tapped.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

std::shared_ptr<IndustryBaseTableViewCell> IndustryBaseTableViewCell::cellWithTableView(
    const std::shared_ptr<ui::TableView>& tableView) {
    // The cast gives null both when the queue has no cell and when it returns a cell of another
    // class. Either way a new cell is made below.
    auto cell = std::dynamic_pointer_cast<IndustryBaseTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<IndustryBaseTableViewCell>(ui::TableViewCellStyle::Default,
                                                           kReuseIdentifier);
        // build runs only here, for a new cell. A dequeued cell already holds its subviews, and
        // building it again would add a second set beside them.
        cell->build();
    }
    return cell;
}

void IndustryBaseTableViewCell::build() {
    // W is the design width, used only for the full-width separator line at the bottom.
    const double W = DesignScale::W();
    auto content = contentView();
    // The cell itself, not its content view, anchors the picture's right edge and the separator
    // line.
    auto self = shared_from_this();

    headButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // A radius of half the 15-unit side, together with clipsToBounds, crops the loaded head image
    // to a round shape.
    headButton_->layer().setCornerRadius(S::x(15) / 2);
    headButton_->setClipsToBounds(true);
    content->addSubview(headButton_);
    headLabel_ = LabelExtend::labelWithText("", ui::Color::rgb(102, 102, 102), S::x(11));
    content->addSubview(headLabel_);
    pictureView_ = std::make_shared<ui::ImageView>();
    pictureView_->layer().setCornerRadius(5);
    pictureView_->setClipsToBounds(true);
    content->addSubview(pictureView_);
    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setTextAlignment(text::Alignment::Right);
    timeLabel_->setFont(ui::Font::systemFont(S::x(11)));
    timeLabel_->setTextColor(ui::Color::rgb(128, 128, 128));
    content->addSubview(timeLabel_);
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setFont(ui::Font::systemFont(S::x(16)));
    titleLabel_->setTextColor(ui::Color::rgb(51, 51, 51));
    content->addSubview(titleLabel_);
    countLabel_ = std::make_shared<ui::Label>();
    countLabel_->setFont(ui::Font::systemFont(S::x(13)));
    countLabel_->setTextColor(ui::Color::rgb(151, 151, 151));
    content->addSubview(countLabel_);
    countButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The like icon always has the normal look; the row never shows whether this reader liked the
    // article.
    countButton_->setBackgroundImage(ui::Image::named("icon_good_normal"), ui::ControlState::Normal);
    content->addSubview(countButton_);
    auto line = std::make_shared<ui::View>();
    line->setBackgroundColor(ui::Color::rgb(229, 229, 229));
    content->addSubview(line);

    // Constraint chain: the head button fixes the top-left corner. The head label follows to its
    // right. The picture hangs under the head label at the right edge. The title runs under the
    // head button up to 20 units before the picture. The like icon and count sit under the title.
    headButton_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(content).offset(S::x(15));
        make.top().equalTo(content).offset(S::y(16));
        make.width().equalTo(S::x(15));
        make.height().equalTo(S::y(15));
    });
    headLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(headButton_, ui::Attribute::Right).offset(S::x(6.5));
        make.top().equalTo(headButton_);
        make.width().equalTo(S::x(142));
        make.height().equalTo(S::y(15));
    });
    pictureView_->makeConstraints([&](ui::ConstraintMaker& make) {
        // The negative offset keeps the picture 15 units in from the cell's right edge.
        make.right().equalTo(self).offset(-S::x(15));
        make.top().equalTo(headLabel_, ui::Attribute::Bottom).offset(S::y(9));
        make.width().equalTo(S::x(60));
        make.height().equalTo(S::y(60));
    });
    // The gaps to the picture are fixed points.
    timeLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().equalTo(pictureView_, ui::Attribute::Left).offset(-10);
        make.top().equalTo(headButton_);
        make.width().equalTo(S::x(150));
        make.height().equalTo(S::y(13));
    });
    titleLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(headButton_);
        make.right().equalTo(pictureView_, ui::Attribute::Left).offset(-S::x(20));
        make.top().equalTo(headButton_, ui::Attribute::Bottom).offset(S::y(9));
        make.height().equalTo(S::x(50));
    });
    countButton_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(headButton_);
        make.top().equalTo(titleLabel_, ui::Attribute::Bottom).offset(S::y(9));
        make.width().equalTo(S::x(12));
        make.height().equalTo(S::y(12.1));
    });
    countLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(countButton_, ui::Attribute::Right).offset(6);
        make.top().equalTo(titleLabel_, ui::Attribute::Bottom).offset(S::y(9));
        make.width().equalTo(S::x(40));
        make.height().equalTo(S::y(12.1));
    });
    // The table's own separators are turned off by the controller, so this 0.5-point line pinned
    // to the cell's bottom is what divides one row from the next.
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
    // The content mode is set again on every bind. The thumbnail is stretched to fill the 60-by-60
    // box, whatever its own proportions.
    pictureView_->setContentMode(ui::ContentMode::ScaleToFill);
    headLabel_->setText(model.author_name);
    timeLabel_->setText(model.publish_time);
    ui::ImageViewWebImage::setImageWithURL(pictureView_, model.thumbnail);
    // Texts appear exactly as sent: a liked_num of "12" shows as "12", with no formatting.
    countLabel_->setText(model.liked_num);
    // Logs the like count on every bind, so scrolling writes one log line for each row shown.
    ns::log(model.liked_num);
}
