/*
 * Builds the block under the home banner. initWithFrame sets the frame and then creates every
 * subview once; layoutSubviews only pins them with constraints. The ticker is a vertical,
 * text-only carousel whose titles arrive after the start-up record has been read, and a tap on a
 * ticker line reaches CycleBannerTapOne with its index. The three module buttons and their
 * captions live in modules_ at indexes 0 to 2 (brand, information, college), and the header's
 * accessors depend on that order.
 */
#include "app/home/ModularView.h"

#include <string>
#include <vector>

#include "app/frame/ButtonExtend.h"
#include "app/frame/ImageViewExtend.h"
#include "app/frame/LabelExtend.h"
#include "app/frame/StartPage.h"
#include "app/frame/Theme.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/Image.h"

namespace {

using S = DesignScale;

}  // namespace

std::shared_ptr<ModularView> ModularView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<ModularView>();
    view->setFrame(frame);
    // This runs after make_shared because the carousel's delegate is set through shared_from_this,
    // which needs an owning shared_ptr and so cannot be used inside the constructor.
    view->createUIInitialization();
    return view;
}

void ModularView::createUIInitialization() {
    hornImageView_ = ImageViewExtend::setImageWithLocal("icon_news");
    addSubview(hornImageView_);

    // It starts with an empty frame and no titles; layoutSubviews gives it its place, and the
    // background read gives it its lines.
    hornScrollView_ = ui::Carousel::initWithFrame(ui::Rect{}, std::vector<std::string>{});
    hornScrollView_->setTitleLabelBackgroundColor(ui::Color::clear());
    hornScrollView_->setTitleLabelTextColor(ui::Color::black());
    hornScrollView_->setTitleLabelTextFont(ui::Font::systemFont(S::x(14)));
    addSubview(hornScrollView_);
    hornScrollView_->setDelegate(std::dynamic_pointer_cast<ui::CarouselDelegate>(shared_from_this()));
    hornScrollView_->setScrollDirection(ui::CarouselScrollDirection::Vertical);
    hornScrollView_->setOnlyDisplayText(true);
    // The notice titles, in the stored order (an entry without a title keeps its line), once
    // the start-up record has been read off the main loop.
    std::weak_ptr<ui::Carousel> ticker = hornScrollView_;
    // The callback holds the carousel weakly, so a view that is gone by the time the read ends
    // just drops the titles.
    StartPage::readInBackground<std::vector<std::string>>(
        [](const StartPage::Stored& stored) {
            return stored.entryTexts(&StartPage::notice, "notice_title");
        },
        [ticker](std::vector<std::string>& titles) {
            if (auto carousel = ticker.lock()) carousel->setTitlesGroup(std::move(titles));
        });

    moreImage_ = ImageViewExtend::setImageWithLocal("btn_right");
    addSubview(moreImage_);
    moreBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    moreBtn_->setBackgroundColor(ui::Color::clear());
    addSubview(moreBtn_);
    // This is an empty label used only as a rule; its background colour and the 0.5 height set in
    // layoutSubviews draw the line.
    lineLabelOne_ = LabelExtend::labelWithText("", std::nullopt, 0);
    lineLabelOne_->setBackgroundColor(ui::Color::rgb(229, 229, 229));
    addSubview(lineLabelOne_);

    // These arrays run in parallel, so entry i of each goes into modules_[i].
    const char* images[] = {"icon_brand", "icon_information", "icon_college"};
    const char* captions[] = {"品牌介绍", "行业资讯", "金融学院"};
    for (int i = 0; i < 3; ++i) {
        auto button = ButtonExtend::setTitle("", std::nullopt, 0);
        button->setImage(ui::Image::named(images[i]), ui::ControlState::Normal);
        // The clipping makes the image take the rounded corners too.
        button->layer().setCornerRadius(10);
        button->setClipsToBounds(true);
        addSubview(button);
        auto label =
            LabelExtend::labelWithText(captions[i], ui::Color::rgb(128, 128, 128), S::x(15));
        label->setTextAlignment(text::Alignment::Center);
        addSubview(label);
        modules_[i] = {button, label};
    }
    lineLabelTwo_ = LabelExtend::labelWithText("", std::nullopt, 0);
    lineLabelTwo_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    addSubview(lineLabelTwo_);
}

void ModularView::layoutSubviews() {
    auto self = shared_from_this();
    // The constraints replace themselves, so making them on every pass changes nothing.
    hornImageView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(self).offset(15.5);
        make.top().equalTo(self).offset(S::y(13.6));
        make.width().equalTo(S::x(14));
        make.height().equalTo(S::y(14));
    });
    hornScrollView_->makeConstraints([&](ui::ConstraintMaker& make) {
        // The ticker runs from 33.5 to 60 short of the right edge, which leaves room for the arrow
        // and the more button.
        make.left().equalTo(self).offset(33.5);
        make.right().equalTo(self).offset(-60);
        make.height().equalTo(S::y(20));
        make.centerY().equalTo(hornImageView_);
    });
    moreImage_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().equalTo(self).offset(-15);
        make.width().equalTo(S::x(8));
        make.height().equalTo(S::y(15));
        make.centerY().equalTo(hornScrollView_);
    });
    // This is a transparent tap area 30 wide at the right edge. It covers the arrow, which sits 15
    // to 23 in from the edge.
    moreBtn_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().equalTo(self);
        make.width().equalTo(S::x(30));
        make.height().equalTo(S::y(20));
        make.centerY().equalTo(hornScrollView_);
    });
    lineLabelOne_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(self);
        make.right().equalTo(self);
        make.height().equalTo(0.5);
        make.top().equalTo(hornImageView_, ui::Attribute::Bottom).offset(S::y(13.6));
    });
    for (int i = 0; i < 3; ++i) {
        const auto& [button, label] = modules_[i];
        button->makeConstraints([&](ui::ConstraintMaker& make) {
            // The buttons sit 44 from the left, at the centre and 44 from the right. Width and
            // height both use the x scale, so the 53 square stays square.
            if (i == 0) make.left().equalTo(self).offset(S::x(44));
            if (i == 1) make.centerX().equalTo(self);
            if (i == 2) make.right().equalTo(self).offset(-S::x(44));
            make.top().equalTo(lineLabelOne_, ui::Attribute::Bottom).offset(S::y(13));
            make.width().equalTo(S::x(53));
            make.height().equalTo(S::x(53));
        });
        label->makeConstraints([&](ui::ConstraintMaker& make) {
            make.centerX().equalTo(button);
            make.top().equalTo(button, ui::Attribute::Bottom).offset(S::y(5));
            // The caption is 80 wide, wider than its 53 button, so the longer captions fit.
            make.width().equalTo(S::x(80));
            make.height().equalTo(S::y(20));
        });
    }
    lineLabelTwo_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(self);
        make.right().equalTo(self);
        make.height().equalTo(S::y(5));
        make.bottom().equalTo(self);
    });
    // The base layout runs after the constraints are made, so this pass uses them.
    ui::View::layoutSubviews();
}

void ModularView::didSelectItemAtIndex(const std::shared_ptr<ui::Carousel>&, int index) {
    ns::log("---点击了第" + std::to_string(index) + "张图片");
    // Without a callback, a tap is only logged.
    if (CycleBannerTapOne) CycleBannerTapOne(index);
}
