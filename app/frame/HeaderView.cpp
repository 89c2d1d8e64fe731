/*
 * Builds the title bar in one call. initViewWithFrame sets the frame first, then build adds the
 * title, the left button holding the back image, and the right button. The buttons and the image
 * are centred vertically on the title, so they follow it. The three later methods only swap
 * images: the left button's icon or the right button's background.
 */
#include "app/frame/HeaderView.h"

#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

std::shared_ptr<HeaderView> HeaderView::initViewWithFrame(const ui::Rect& frame,
                                                          const std::string& title) {
    auto bar = std::make_shared<HeaderView>();
    bar->setFrame(frame);
    bar->build(title);
    return bar;
}

void HeaderView::build(const std::string& title) {
    setBackgroundColor(ThemeBlue());
    // The bar itself serves as the target of the constraints.
    auto self = shared_from_this();

    // The title box keeps its 200 × 20 points on every screen; only the font scales.
    auto titleLabel = std::make_shared<ui::Label>();
    titleLabel->setText(title);
    titleLabel->setTextColor(ui::Color::white());
    titleLabel->setFont(ui::Font::systemFont(DesignScale::x(17)));
    titleLabel->setTextAlignment(text::Alignment::Center);
    addSubview(titleLabel);
    titleLabel->makeConstraints([&](ui::ConstraintMaker& make) {
        // The title sits 27 plain points below the bar's top on every screen.
        make.top().equalTo(self).offset(27);
        make.centerX().equalTo(self);
        make.size().equalTo(ui::Size{200, 20});
    });

    leftButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
    leftButton_->setBackgroundColor(ThemeBlue());
    addSubview(leftButton_);
    leftButton_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(self);
        // Both buttons take their vertical centre from the title and their size from the design
        // scale.
        make.centerY().equalTo(titleLabel);
        make.width().equalTo(DesignScale::x(100));
        make.height().equalTo(DesignScale::y(30));
    });

    backImage_ = std::make_shared<ui::ImageView>(ui::Image::named("icon_return"));
    leftButton_->addSubview(backImage_);
    backImage_->makeConstraints([&](ui::ConstraintMaker& make) {
        // The icon sits 23.5 scaled points inside the button's left edge and is centred with the
        // title, not with the button.
        make.left().equalTo(leftButton_).offset(DesignScale::x(23.5));
        make.centerY().equalTo(titleLabel);
        make.width().equalTo(DesignScale::x(9));
        make.height().equalTo(DesignScale::y(16));
    });

    rightBtn_ = ui::Button::buttonWithType(ui::ButtonType::System);
    rightBtn_->setBackgroundColor(ThemeBlue());
    addSubview(rightBtn_);
    rightBtn_->makeConstraints([&](ui::ConstraintMaker& make) {
        // The right button keeps 11 plain points from the bar's right edge.
        make.right().equalTo(self).offset(-11);
        make.centerY().equalTo(titleLabel);
        make.width().equalTo(DesignScale::x(45));
        make.height().equalTo(DesignScale::y(22));
    });
}

void HeaderView::leftBtnHidden() {
    // A null image clears the icon; the button keeps its frame and still takes taps.
    backImage_->setImage(nullptr);
}

void HeaderView::leftBtnHidden(std::shared_ptr<ui::Image> image) {
    // This replaces the back icon with the given image; passing nullptr clears it as above.
    backImage_->setImage(std::move(image));
}

void HeaderView::rightBtnHidden(std::shared_ptr<ui::Image> image) {
    // The image becomes the right button's background for the normal state only.
    rightBtn_->setBackgroundImage(std::move(image), ui::ControlState::Normal);
}
