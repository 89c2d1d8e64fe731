/*
 * Builds the two product cards and fills them from a `ProductModel`. The shared constructor stacks
 * an optional picture, a 33-point headline, a hairline and three equal-width figure labels inside
 * an inset card. The base `loadDataFromModel` fills the figures. Each subclass calls it first and
 * then sets its own headline, and the featured card also loads its picture.
 */
#include "app/products/ProductCardCell.h"

#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageViewWebImage.h"

namespace {

using S = DesignScale;

// An absent field becomes empty text. For example, a model without `mininvest` shows just "起投: ".
std::string orEmpty(const std::optional<std::string>& text) {
    return text.value_or("");
}

}  // namespace

ProductCardCell::ProductCardCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier,
                                 double cardHeight, const std::shared_ptr<ui::ImageView>& picture)
    : ui::TableViewCell(style, reuseIdentifier), picture_(picture) {
    const double W = DesignScale::W();
    auto content = contentView();
    // A tapped card does not change its look.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    content->setBackgroundColor(ui::Color::rgb(240, 240, 240));

    backView_ = std::make_shared<ui::View>();
    backView_->setBackgroundColor(ui::Color::white());
    content->addSubview(backView_);
    backView_->layer().setBorderWidth(0.5);
    backView_->layer().setBorderColor(ui::Color::rgb(208, 208, 208));
    backView_->layer().setCornerRadius(5);
    backView_->setClipsToBounds(true);
    backView_->makeConstraints([&](ui::ConstraintMaker& make) {
        // A 14-point inset on both sides makes the card W - 28 wide when the content view spans W,
        // which the figure width below relies on.
        make.left().equalTo(content).offset(14);
        make.right().equalTo(content).offset(-14);
        make.top().equalTo(content);
        // `cardHeight` is used unscaled; each subclass passes its already scaled `rowHeight`.
        make.height().equalTo(cardHeight);
    });

    // `ProductCellTwo` passes null, so nothing is added here and the headline moves to the card's
    // top.
    if (picture) {
        backView_->addSubview(picture);
        picture->makeConstraints([&](ui::ConstraintMaker& make) {
            make.left().equalTo(backView_);
            make.right().equalTo(backView_);
            make.top().equalTo(backView_);
            make.height().equalTo(S::y(100));
        });
    }

    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setTextAlignment(text::Alignment::Center);
    titleLabel_->setFont(ui::Font::systemFont(S::x(13)));
    backView_->addSubview(titleLabel_);
    titleLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(backView_);
        make.right().equalTo(backView_);
        if (picture) {
            make.top().equalTo(picture, ui::Attribute::Bottom);
        } else {
            make.top().equalTo(backView_);
        }
        make.height().equalTo(S::y(33));
    });

    lineLabel_ = std::make_shared<ui::Label>();
    lineLabel_->setBackgroundColor(ui::Color::rgb(229, 229, 229));
    backView_->addSubview(lineLabel_);
    lineLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(backView_).offset(10);
        make.right().equalTo(backView_).offset(-10);
        make.top().equalTo(titleLabel_, ui::Attribute::Bottom);
        make.height().equalTo(0.5);
    });

    // Worked out once, so that the three figures span the card exactly.
    const double detailWidth = (W - 28) / 3;
    // `previous` is updated only after a figure's constraints are made. The first figure therefore
    // starts at the card's left edge and each later one at the right edge of the one before.
    std::shared_ptr<ui::View> previous;
    for (auto* figure : {&investlabel_, &timeLimitLabel_, &payInterestLabel_}) {
        *figure = labelWithTitle();
        backView_->addSubview(*figure);
        (*figure)->makeConstraints([&](ui::ConstraintMaker& make) {
            if (previous) {
                make.left().equalTo(previous, ui::Attribute::Right);
            } else {
                make.left().equalTo(backView_);
            }
            make.top().equalTo(lineLabel_, ui::Attribute::Bottom);
            make.height().equalTo(S::y(40));
            // Example: a 375-point width gives (375 - 28) / 3 ≈ 115.67 per figure, and the three
            // together fill the 347-point card.
            make.width().equalTo(detailWidth);
        });
        previous = *figure;
    }
}

std::shared_ptr<ui::Label> ProductCardCell::labelWithTitle() {
    auto label = std::make_shared<ui::Label>();
    label->setTextAlignment(text::Alignment::Center);
    // Scaled by height, unlike the headline's font, which scales by width.
    label->setFont(ui::Font::systemFont(DesignScale::y(12)));
    label->setTextColor(ui::Color::rgb(128, 128, 128));
    return label;
}

void ProductCardCell::loadDataFromModel(const ProductModel& model) {
    investlabel_->setText("起投: " + orEmpty(model.mininvest));
    timeLimitLabel_->setText("期限: " + orEmpty(model.deadline));
    payInterestLabel_->setText("付息: " + orEmpty(model.interest));
}

double ProductCellOne::rowHeight() {
    // This is the picture (100), headline (33), hairline (0.5) and figures (40), which sum to
    // 173.5 scaled points, leaving 2.5 below the figures.
    return DesignScale::y(176);
}

ProductCellOne::ProductCellOne(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ProductCardCell(style, reuseIdentifier, rowHeight(), std::make_shared<ui::ImageView>()) {
    // Only the featured card's headline is red; the compact card keeps the label's default colour.
    titleLabel()->setTextColor(ui::Color::rgb(255, 0, 0));
}

void ProductCellOne::loadDataFromModel(const ProductModel& model) {
    ProductCardCell::loadDataFromModel(model);
    // An absent `product_img` passes an empty address to the image loader.
    ui::ImageViewWebImage::setImageWithURL(picture(), orEmpty(model.product_img));
    titleLabel()->setText(orEmpty(model.product_intro));
}

double ProductCellTwo::rowHeight() {
    // Without a picture the contents sum to 73.5 scaled points, leaving 1.5 below the figures.
    return DesignScale::y(75);
}

ProductCellTwo::ProductCellTwo(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ProductCardCell(style, reuseIdentifier, rowHeight(), nullptr) {}

void ProductCellTwo::loadDataFromModel(const ProductModel& model) {
    ProductCardCell::loadDataFromModel(model);
    titleLabel()->setText(orEmpty(model.product_title));
}
